// Ad manager.
#include "ads/GoogleMobileAdManager.h"

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/storage/settings.h"
#include "progress/Const.h"

std::unique_ptr<Ads::InterstitialAd> GoogleMobileAdManager::interstitial;
Ads::RewardBasedVideoAd* GoogleMobileAdManager::rewardBasedVideo = nullptr;
bool GoogleMobileAdManager::isInstance = false;
bool GoogleMobileAdManager::isBannerHide = false;
bool GoogleMobileAdManager::insteOK = false;
float GoogleMobileAdManager::interstitialTimer = 0;
bool GoogleMobileAdManager::resumeGateOpen = true;
std::string GoogleMobileAdManager::ConfigInterstitialAndroidAdId;
std::string GoogleMobileAdManager::ConfigMovieRewardAndroidAdId;
std::string GoogleMobileAdManager::ConfigTestDeviceId;
GoogleMobileAdManager::InterstitialClosed GoogleMobileAdManager::interstitialClosedEvent;
GoogleMobileAdManager::InterstitialFailed GoogleMobileAdManager::interstitialFailedEvent;
GoogleMobileAdManager::AdMovieRewardPlaying GoogleMobileAdManager::AdMovieRewardPlayingEvent;
GoogleMobileAdManager::AdMovieRewardClosed GoogleMobileAdManager::AdMovieRewardClosedEvent;
GoogleMobileAdManager::AdMovieRewardFailed GoogleMobileAdManager::AdMovieRewardFailedEvent;
GoogleMobileAdManager::AdMovieRewardTimeOut GoogleMobileAdManager::AdMovieRewardTimeOutEvent;
bool GoogleMobileAdManager::isInsteLoadingShared = false;

SUNRISE_DEFINE_TYPE(GoogleMobileAdManager, Behaviour,
                    .Field("ApplicationAndroidId", &GoogleMobileAdManager::ApplicationAndroidId)
                        .Field("BannerAndroidAdId", &GoogleMobileAdManager::BannerAndroidAdId)
                        .Field("InterstitialAndroidAdId",
                               &GoogleMobileAdManager::InterstitialAndroidAdId)
                        .Field("MovieRewardAndroidAdId",
                               &GoogleMobileAdManager::MovieRewardAndroidAdId)
                        .Field("TestDeviceId", &GoogleMobileAdManager::TestDeviceId)
                        .Field("BannerAdPosition", &GoogleMobileAdManager::BannerAdPosition)
                        .Field("BannerSize", &GoogleMobileAdManager::BannerSize)
                        .Method("ShowBanner", &GoogleMobileAdManager::ShowBanner)
                        .Method("HideBanner", &GoogleMobileAdManager::HideBanner)
                        .Method("DestroyBanner", &GoogleMobileAdManager::DestroyBanner)
                        .Method("ShowAdRewardMovie", &GoogleMobileAdManager::ShowAdRewardMovie))

namespace {
bool NoAds() { return Settings::HasKey(Const::prefNoAds); }

void FillFromConfig(std::string& field, const std::string& configured) {
    if (field.empty()) field = configured;
}

// Clears both interstitial slots after one of them ran.
void RaiseInterstitialSlot(std::function<void()>& slot) {
    auto handler = slot;
    if (!handler) return;
    handler();
    GoogleMobileAdManager::interstitialClosedEvent = nullptr;
    GoogleMobileAdManager::interstitialFailedEvent = nullptr;
}

void Raise(const std::function<void()>& slot) {
    if (auto handler = slot) handler();  // a copy: the handler may replace the slot
}

// Every load goes out with a fresh request naming the test device and nothing else.
Ads::AdRequest MakeRequest(const std::string& testDevice) {
    return Ads::AdRequestBuilder().AddTestDevice(testDevice).Build();
}
}  // namespace

void GoogleMobileAdManager::Awake() {
    if (isInstance) {
        KeepSingleAcrossScenes(gameObject(), isInstance);  // switched off and destroyed
        return;
    }
    KeepSingleAcrossScenes(gameObject(), isInstance);
    owner_ = true;
    PlayedStage& stage = PlayedStage::Current();
    for (StageMoment m : {StageMoment::Started, StageMoment::Restarted})
        stageMoments_.push_back(stage.Subscribe(m, [this](int32_t) { HideBanner(); }));
    for (StageMoment m : {StageMoment::ClearShown, StageMoment::Failed})
        stageMoments_.push_back(stage.Subscribe(m, [this](int32_t) { ShowBanner(); }));
    interstitials_ = stage.ShowInterstitialsWith(
        [](std::function<void()> continuation) { AfterInterstitial(std::move(continuation)); });
    Ads::Config config = Ads::LoadConfig();
    FillFromConfig(ApplicationAndroidId, config.appId);
    FillFromConfig(BannerAndroidAdId, config.bannerId);
    FillFromConfig(InterstitialAndroidAdId, config.interstitialId);
    FillFromConfig(MovieRewardAndroidAdId, config.rewardedId);
    FillFromConfig(TestDeviceId, config.testDeviceId);
    ConfigTestDeviceId = TestDeviceId;
    if (BannerAdPosition.empty() || BannerAdPosition == "Top")
        BannerAdPosition = config.bannerPosition;
    if (BannerSize.empty()) BannerSize = config.bannerSize;

    Ads::Initialize(ApplicationAndroidId);
    ConfigMovieRewardAndroidAdId = MovieRewardAndroidAdId;
    rewardBasedVideo = &Ads::RewardBasedVideoAd::Instance();
    Ref<GoogleMobileAdManager> self(this);
    auto call = [self](void (GoogleMobileAdManager::*handler)()) {
        return [self, handler] {
            if (self) (self.get()->*handler)();
        };
    };
    rewardBasedVideo->OnAdLoaded = call(&GoogleMobileAdManager::HandleRewardBasedVideoLoaded);
    rewardBasedVideo->OnAdFailedToLoad =
        call(&GoogleMobileAdManager::HandleRewardBasedVideoFailedToLoad);
    rewardBasedVideo->OnAdRewarded = call(&GoogleMobileAdManager::HandleRewardBasedVideoRewarded);
    rewardBasedVideo->OnAdClosed = call(&GoogleMobileAdManager::HandleRewardBasedVideoClosed);
    LoadMovieReward();
    if (NoAds()) return;
    ConfigInterstitialAndroidAdId = InterstitialAndroidAdId;
    RequestInterstitial();
    RequestBanner();
}

void GoogleMobileAdManager::OnDestroy() {
    if (!owner_) return;
    // The SDK's objects outlive this behaviour only at shutdown: let go of them.
    if (rewardBasedVideo) {
        rewardBasedVideo->OnAdLoaded = rewardBasedVideo->OnAdFailedToLoad = nullptr;
        rewardBasedVideo->OnAdRewarded = rewardBasedVideo->OnAdClosed = nullptr;
    }
    bannerView.reset();
    interstitial.reset();
    isInstance = false;
}

void GoogleMobileAdManager::ShowBanner() {
    if (NoAds() || !bannerView || !isBannerHide) return;
    bannerView->Show();
    isBannerHide = false;
}

void GoogleMobileAdManager::HideBanner() {
    if (!bannerView || isBannerHide) return;
    bannerView->Hide();
    isBannerHide = true;
}

void GoogleMobileAdManager::DestroyBanner() {
    if (bannerView) bannerView->Destroy();
}

void GoogleMobileAdManager::RequestBanner() {
    if (BannerAndroidAdId.empty()) return;
    bannerView = std::make_unique<Ads::BannerView>(
        BannerAndroidAdId, BannerSize == "Banner" ? Ads::AdSize::Banner : Ads::AdSize::SmartBanner,
        BannerAdPosition == "Bottom" ? Ads::AdPosition::Bottom : Ads::AdPosition::Top);
    Ref<GoogleMobileAdManager> self(this);
    bannerView->OnAdFailedToLoad = [self] {
        if (self) self->BannerFailtoLoad();
    };
    bannerView->OnAdLoaded = [self] {
        if (self) self->BannerLoaded();
    };
    isBannerLoading = true;
    bannerView->LoadAd(MakeRequest(TestDeviceId));
    // A hidden banner stays hidden when it is replaced by a retry.
    if (isBannerHide) bannerView->Hide();
}

void GoogleMobileAdManager::BannerLoaded() {
    isBannerLoading = false;
    bannerLoaded = true;
}

void GoogleMobileAdManager::BannerFailtoLoad() {
    isBannerLoading = false;
    bannerLoaded = false;
}

void GoogleMobileAdManager::RequestInterstitial() {
    if (interstitial) interstitial->Destroy();
    interstitial.reset();
    if (ConfigInterstitialAndroidAdId.empty()) return;
    interstitial = std::make_unique<Ads::InterstitialAd>(ConfigInterstitialAndroidAdId);
    interstitial->OnAdFailedToLoad = &GoogleMobileAdManager::HandleOnAdFailedToLoad;
    interstitial->OnAdClosed = &GoogleMobileAdManager::HandleInterstitialClosed;
    interstitial->OnAdLoaded = &GoogleMobileAdManager::HandleInterstitialLoaded;
    isInsteLoadingShared = true;
    interstitial->LoadAd(MakeRequest(ConfigTestDeviceId));
}

void GoogleMobileAdManager::HandleInterstitialLoaded() { isInsteLoadingShared = false; }

void GoogleMobileAdManager::HandleOnAdFailedToLoad() {
    isInsteLoadingShared = false;
    RaiseInterstitialSlot(interstitialFailedEvent);
}

void GoogleMobileAdManager::HandleInterstitialClosed() {
    if (interstitial) interstitial->Destroy();  // stays current, as an ad that has not loaded
    RaiseInterstitialSlot(interstitialClosedEvent);
}

bool GoogleMobileAdManager::ShowInterstitial(bool force) {
    if (NoAds()) return false;
    if (!interstitial) return false;
    if (!insteOK && !force) return false;
    insteOK = false;
    interstitialTimer = 0;
    if (!interstitial->IsLoaded()) return false;
    resumeGateOpen = false;  // coming back from this ad shows no resume ad
    interstitial->Show();
    return true;
}

void GoogleMobileAdManager::AfterInterstitial(std::function<void()> continuation, bool force) {
    interstitialClosedEvent = continuation;
    interstitialFailedEvent = continuation;
    if (ShowInterstitial(force)) return;
    interstitialClosedEvent = nullptr;
    interstitialFailedEvent = nullptr;
    if (continuation) continuation();
}

void GoogleMobileAdManager::LoadMovieReward() {
    if (ConfigMovieRewardAndroidAdId.empty() || !rewardBasedVideo) return;
    rewardBasedVideo->LoadAd(MakeRequest(TestDeviceId), ConfigMovieRewardAndroidAdId);
    isMovieLoading = true;
}

void GoogleMobileAdManager::ShowAdRewardMovie() { waitingScreen.Open(); }

Routine GoogleMobileAdManager::MoviePlay() {
    resumeGateOpen = false;
    isBannerHideBeforeMovie = isBannerHide;
    HideBanner();
    waitingScreen.Close();
    waitingScreen.waiting = false;
    isShowingMovie = true;
    co_await Wait(0.3f);
    if (rewardBasedVideo) rewardBasedVideo->Show();
}

Routine GoogleMobileAdManager::LoadingFailed() {
    waitingScreen.ShowFailure();
    co_await Wait(2.f);
    waitingScreen.Close();
    Raise(AdMovieRewardTimeOutEvent);
}

void GoogleMobileAdManager::HandleRewardBasedVideoLoaded() { isMovieLoading = false; }

void GoogleMobileAdManager::HandleRewardBasedVideoFailedToLoad() {
    isMovieLoading = false;
    Raise(AdMovieRewardFailedEvent);
}

void GoogleMobileAdManager::HandleRewardBasedVideoRewarded() {
    isMovieLoading = false;
    Raise(AdMovieRewardPlayingEvent);
}

void GoogleMobileAdManager::HandleRewardBasedVideoClosed() {
    isShowingMovie = false;
    if (!isBannerHideBeforeMovie) ShowBanner();
    Raise(AdMovieRewardClosedEvent);
}

void GoogleMobileAdManager::Update() {
    if (!owner_) return;
    float dt = Time::deltaTime();
    if (waitingScreen.waiting) {
        if (rewardBasedVideo && rewardBasedVideo->IsLoaded()) {
            StartRoutine(MoviePlay());
            return;
        }
        if (waitingScreen.CountDown(dt)) StartRoutine(LoadingFailed());
    }
    if (rewardBasedVideo && !rewardBasedVideo->IsLoaded() && !isMovieLoading && !isShowingMovie)
        LoadMovieReward();
    if (bannerView && !bannerView->isLoaded() && !isBannerLoading) RequestBanner();
    if (!insteOK) {
        interstitialTimer += dt;
        if (interstitialTimer >= interstitialInterval) insteOK = true;
    }
    if (interstitial && !interstitial->IsLoaded() && !isInsteLoadingShared) RequestInterstitial();
    isInsteLoading = isInsteLoadingShared;
}

void GoogleMobileAdManager::ForgetSession() {
    Ads::ResetForTesting();
    isInstance = false;
    isBannerHide = false;
    insteOK = false;
    interstitialTimer = 0;
    interstitialClosedEvent = nullptr;
    interstitialFailedEvent = nullptr;
}
