// Ad manager.
#include "ads/GoogleMobileAdManager.h"

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/storage/settings.h"
#include "progress/Const.h"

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
AdSession& Session() { return AdSession::Current(); }

bool NoAds() { return Settings::HasKey(Const::prefNoAds); }

void FillFromConfig(std::string& field, const std::string& configured) {
    if (field.empty()) field = configured;
}

// Clears both interstitial slots after one of them ran.
void RaiseInterstitialSlot(std::function<void()>& slot) {
    auto handler = slot;
    if (!handler) return;
    handler();
    Session().interstitialClosedEvent = nullptr;
    Session().interstitialFailedEvent = nullptr;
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
    if (Session().isInstance) {
        KeepSingleAcrossScenes(gameObject(), Session().isInstance);  // switched off and destroyed
        return;
    }
    KeepSingleAcrossScenes(gameObject(), Session().isInstance);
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
    Session().ConfigTestDeviceId = TestDeviceId;
    if (BannerAdPosition.empty() || BannerAdPosition == "Top")
        BannerAdPosition = config.bannerPosition;
    if (BannerSize.empty()) BannerSize = config.bannerSize;

    Ads::Initialize(ApplicationAndroidId);
    Session().ConfigMovieRewardAndroidAdId = MovieRewardAndroidAdId;
    Session().rewardBasedVideo = &Ads::RewardBasedVideoAd::Instance();
    Ref<GoogleMobileAdManager> self(this);
    auto call = [self](void (GoogleMobileAdManager::*handler)()) {
        return [self, handler] {
            if (self) (self.get()->*handler)();
        };
    };
    Session().rewardBasedVideo->OnAdLoaded =
        call(&GoogleMobileAdManager::HandleRewardBasedVideoLoaded);
    Session().rewardBasedVideo->OnAdFailedToLoad =
        call(&GoogleMobileAdManager::HandleRewardBasedVideoFailedToLoad);
    Session().rewardBasedVideo->OnAdRewarded =
        call(&GoogleMobileAdManager::HandleRewardBasedVideoRewarded);
    Session().rewardBasedVideo->OnAdClosed =
        call(&GoogleMobileAdManager::HandleRewardBasedVideoClosed);
    LoadMovieReward();
    if (NoAds()) return;
    Session().ConfigInterstitialAndroidAdId = InterstitialAndroidAdId;
    RequestInterstitial();
    RequestBanner();
}

void GoogleMobileAdManager::OnDestroy() {
    if (!owner_) return;
    // The SDK's objects outlive this behaviour only at shutdown: let go of them.
    if (Session().rewardBasedVideo) {
        Session().rewardBasedVideo->OnAdLoaded = Session().rewardBasedVideo->OnAdFailedToLoad =
            nullptr;
        Session().rewardBasedVideo->OnAdRewarded = Session().rewardBasedVideo->OnAdClosed = nullptr;
    }
    bannerView.reset();
    Session().interstitial.reset();
    Session().isInstance = false;
}

void GoogleMobileAdManager::ShowBanner() {
    if (NoAds() || !bannerView || !Session().isBannerHide) return;
    bannerView->Show();
    Session().isBannerHide = false;
}

void GoogleMobileAdManager::HideBanner() {
    if (!bannerView || Session().isBannerHide) return;
    bannerView->Hide();
    Session().isBannerHide = true;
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
    if (Session().isBannerHide) bannerView->Hide();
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
    if (Session().interstitial) Session().interstitial->Destroy();
    Session().interstitial.reset();
    if (Session().ConfigInterstitialAndroidAdId.empty()) return;
    Session().interstitial =
        std::make_unique<Ads::InterstitialAd>(Session().ConfigInterstitialAndroidAdId);
    Session().interstitial->OnAdFailedToLoad = &GoogleMobileAdManager::HandleOnAdFailedToLoad;
    Session().interstitial->OnAdClosed = &GoogleMobileAdManager::HandleInterstitialClosed;
    Session().interstitial->OnAdLoaded = &GoogleMobileAdManager::HandleInterstitialLoaded;
    Session().isInsteLoadingShared = true;
    Session().interstitial->LoadAd(MakeRequest(Session().ConfigTestDeviceId));
}

void GoogleMobileAdManager::HandleInterstitialLoaded() { Session().isInsteLoadingShared = false; }

void GoogleMobileAdManager::HandleOnAdFailedToLoad() {
    Session().isInsteLoadingShared = false;
    RaiseInterstitialSlot(Session().interstitialFailedEvent);
}

void GoogleMobileAdManager::HandleInterstitialClosed() {
    if (Session().interstitial)
        Session().interstitial->Destroy();  // stays current, as an ad that has not loaded
    RaiseInterstitialSlot(Session().interstitialClosedEvent);
}

bool GoogleMobileAdManager::ShowInterstitial(bool force) {
    if (NoAds()) return false;
    if (!Session().interstitial) return false;
    if (!Session().insteOK && !force) return false;
    Session().insteOK = false;
    Session().interstitialTimer = 0;
    if (!Session().interstitial->IsLoaded()) return false;
    Session().resumeGateOpen = false;  // coming back from this ad shows no resume ad
    Session().interstitial->Show();
    return true;
}

void GoogleMobileAdManager::AfterInterstitial(std::function<void()> continuation, bool force) {
    Session().interstitialClosedEvent = continuation;
    Session().interstitialFailedEvent = continuation;
    if (ShowInterstitial(force)) return;
    Session().interstitialClosedEvent = nullptr;
    Session().interstitialFailedEvent = nullptr;
    if (continuation) continuation();
}

void GoogleMobileAdManager::LoadMovieReward() {
    if (Session().ConfigMovieRewardAndroidAdId.empty() || !Session().rewardBasedVideo) return;
    Session().rewardBasedVideo->LoadAd(MakeRequest(TestDeviceId),
                                       Session().ConfigMovieRewardAndroidAdId);
    isMovieLoading = true;
}

void GoogleMobileAdManager::ShowAdRewardMovie() { waitingScreen.Open(); }

Routine GoogleMobileAdManager::MoviePlay() {
    Session().resumeGateOpen = false;
    isBannerHideBeforeMovie = Session().isBannerHide;
    HideBanner();
    waitingScreen.Close();
    waitingScreen.waiting = false;
    isShowingMovie = true;
    co_await Wait(0.3f);
    if (Session().rewardBasedVideo) Session().rewardBasedVideo->Show();
}

Routine GoogleMobileAdManager::LoadingFailed() {
    waitingScreen.ShowFailure();
    co_await Wait(2.f);
    waitingScreen.Close();
    Raise(Session().AdMovieRewardTimeOutEvent);
}

void GoogleMobileAdManager::HandleRewardBasedVideoLoaded() { isMovieLoading = false; }

void GoogleMobileAdManager::HandleRewardBasedVideoFailedToLoad() {
    isMovieLoading = false;
    Raise(Session().AdMovieRewardFailedEvent);
}

void GoogleMobileAdManager::HandleRewardBasedVideoRewarded() {
    isMovieLoading = false;
    Raise(Session().AdMovieRewardPlayingEvent);
}

void GoogleMobileAdManager::HandleRewardBasedVideoClosed() {
    isShowingMovie = false;
    if (!isBannerHideBeforeMovie) ShowBanner();
    Raise(Session().AdMovieRewardClosedEvent);
}

void GoogleMobileAdManager::Update() {
    if (!owner_) return;
    float dt = Time::deltaTime();
    if (waitingScreen.waiting) {
        if (Session().rewardBasedVideo && Session().rewardBasedVideo->IsLoaded()) {
            StartRoutine(MoviePlay());
            return;
        }
        if (waitingScreen.CountDown(dt)) StartRoutine(LoadingFailed());
    }
    if (Session().rewardBasedVideo && !Session().rewardBasedVideo->IsLoaded() && !isMovieLoading &&
        !isShowingMovie)
        LoadMovieReward();
    if (bannerView && !bannerView->isLoaded() && !isBannerLoading) RequestBanner();
    if (!Session().insteOK) {
        Session().interstitialTimer += dt;
        if (Session().interstitialTimer >= interstitialInterval) Session().insteOK = true;
    }
    if (Session().interstitial && !Session().interstitial->IsLoaded() &&
        !Session().isInsteLoadingShared)
        RequestInterstitial();
    isInsteLoading = Session().isInsteLoadingShared;
}

void GoogleMobileAdManager::ForgetSession() { Ads::ResetForTesting(); }
