// The ad manager over the local test ad network: load retries, the interstitial gate and
// caller contract, the rewarded video's waiting screen, time-out and start, banner memory,
// and the rewarded flows that grant candles or a retry.
#include "platform/device/ads.h"

#include <gtest/gtest.h>

#include <functional>

#include "ads/GoogleMobileAdManager.h"
#include "ads/MovieCandle.h"
#include "ads/MovieRetryButton.h"
#include "ads/MovieRewardController.h"
#include "platform/core/app.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/storage/settings.h"
#include "platform/ui/ui.h"
#include "play/GameMaster.h"
#include "progress/CandleManager.h"
#include "support/temp_assets.h"

namespace {
constexpr float kFrame = 1.f / 60;

class AdsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetDestination("");
        Log::ClearRecent();
        Application::SetHeadless(true);
        ASSERT_TRUE(Settings::Open(data.path()));
        GoogleMobileAdManager::ForgetSession();
        world = std::make_unique<World>(SUNRISE_ASSET_DIR);
        ASSERT_TRUE(world->LoadSceneNow("RenderCheck"));
        network = Ads::LoadConfig();
        network.loadDelay = 0.1f;
        network.rewardedSeconds = 5;
        Ads::ConfigureTestNetwork(network);
    }
    void TearDown() override {
        world.reset();
        Ads::ResetForTesting();
        Settings::Close();
    }
    GoogleMobileAdManager* StartManager() {
        GameObject* o = CreateGameObject("AdManager");
        auto* m = o->AddComponent<GoogleMobileAdManager>();
        Step(1);
        return m;
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) world->Frame(kFrame);
    }
    void StepSeconds(float s) { Step(static_cast<int>(s / kFrame + 0.5f)); }
    void Fail(bool banner, bool interstitial, bool rewarded) {
        network.failBanner = banner;
        network.failInterstitial = interstitial;
        network.failRewarded = rewarded;
        Ads::ConfigureTestNetwork(network);
    }

    TempDir data;
    Ads::Config network;
    std::unique_ptr<World> world;
};

TEST_F(AdsTest, NoAdsStopsBannerAndInterstitialButNotRewardedVideos) {
    Settings::SetString("NoAds", "anything");
    auto* m = StartManager();
    StepSeconds(31);
    EXPECT_EQ(AdSession::Current().interstitial, nullptr);
    EXPECT_EQ(m->bannerView, nullptr);
    EXPECT_FALSE(Ads::BannerOnScreen());
    EXPECT_FALSE(GoogleMobileAdManager::ShowInterstitial(true));
    EXPECT_TRUE(AdSession::Current().rewardBasedVideo->IsLoaded());
}

TEST_F(AdsTest, InterstitialGateOpensAfterThirtySecondsAndEveryAttemptRestartsIt) {
    StartManager();
    StepSeconds(1);
    ASSERT_TRUE(AdSession::Current().interstitial->IsLoaded());
    EXPECT_FALSE(GoogleMobileAdManager::ShowInterstitial(false));  // closed for the first 30 s
    StepSeconds(29.5f);
    EXPECT_TRUE(AdSession::Current().insteOK);
    EXPECT_TRUE(GoogleMobileAdManager::ShowInterstitial(false));
    EXPECT_TRUE(Ads::InterstitialOnScreen());
    Ads::CloseFullScreenAd();
    StepSeconds(1);
    EXPECT_FALSE(GoogleMobileAdManager::ShowInterstitial(false));  // within 30 s of the last one
}

TEST_F(AdsTest, AnAttemptWithoutALoadedAdStillRestartsTheInterval) {
    Fail(false, true, false);
    StartManager();
    StepSeconds(31);
    EXPECT_FALSE(GoogleMobileAdManager::ShowInterstitial(false));  // open gate, no ad
    EXPECT_FALSE(AdSession::Current().insteOK);
    Fail(false, false, false);  // the retries now load it
    StepSeconds(9);
    ASSERT_TRUE(AdSession::Current().interstitial->IsLoaded());
    EXPECT_FALSE(GoogleMobileAdManager::ShowInterstitial(false));  // 40 s: still closed
    EXPECT_TRUE(GoogleMobileAdManager::ShowInterstitial(true));    // forced ignores the gate
}

TEST_F(AdsTest, ForcedInterstitialAtFiveSecondsShows) {
    StartManager();
    StepSeconds(5);
    EXPECT_TRUE(GoogleMobileAdManager::ShowInterstitial(true));
    EXPECT_FALSE(AdSession::Current().insteOK);
    EXPECT_EQ(AdSession::Current().interstitialTimer, 0);
}

TEST_F(AdsTest, ACallersContinuationRunsOnceWhenTheInterstitialClosesOrAtOnceWithout) {
    StartManager();
    StepSeconds(1);
    int runs = 0;
    GoogleMobileAdManager::AfterInterstitial([&] { ++runs; }, true);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(Ads::InterstitialOnScreen());
    Step(30);
    EXPECT_EQ(runs, 0);  // waits for the player
    Ads::CloseFullScreenAd();
    Step(2);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(AdSession::Current().interstitialClosedEvent);
    EXPECT_FALSE(AdSession::Current().interstitialFailedEvent);
    StepSeconds(1);  // a fresh interstitial loads on the next frames
    EXPECT_TRUE(AdSession::Current().interstitial->IsLoaded());

    GoogleMobileAdManager::AfterInterstitial([&] { ++runs; }, false);  // gate closed: at once
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(AdSession::Current().interstitialClosedEvent);
    Step(10);
    EXPECT_EQ(runs, 2);
}

TEST_F(AdsTest, FailedLoadsAreRetriedOnTheNextFrame) {
    Fail(true, true, true);
    auto* m = StartManager();
    StepSeconds(0.5f);
    EXPECT_FALSE(m->bannerView->isLoaded());
    EXPECT_TRUE(m->isBannerLoading || !m->bannerView->isLoaded());
    Fail(false, false, false);
    StepSeconds(0.5f);
    EXPECT_TRUE(m->bannerView->isLoaded());
    EXPECT_TRUE(AdSession::Current().interstitial->IsLoaded());
    EXPECT_TRUE(AdSession::Current().rewardBasedVideo->IsLoaded());
    EXPECT_TRUE(Ads::BannerOnScreen());
}

TEST_F(AdsTest, ALoadedVideoStartsAfterAThirdOfASecondAndTheBannerComesBackOnClose) {
    auto* m = StartManager();
    StepSeconds(1);
    ASSERT_TRUE(Ads::BannerOnScreen());
    m->ShowAdRewardMovie();
    EXPECT_TRUE(m->waitingScreen.screen);
    Step(1);
    EXPECT_FALSE(m->waitingScreen.screen);  // waiting screen up for one frame at most
    EXPECT_FALSE(Ads::BannerOnScreen());
    StepSeconds(0.25f);
    EXPECT_FALSE(Ads::RewardedOnScreen());
    StepSeconds(0.1f);
    EXPECT_TRUE(Ads::RewardedOnScreen());
    Ads::CloseFullScreenAd();
    Step(2);
    EXPECT_FALSE(m->isShowingMovie);
    EXPECT_TRUE(Ads::BannerOnScreen());

    // A banner hidden before the video stays hidden after it.
    m->HideBanner();
    StepSeconds(1);
    m->ShowAdRewardMovie();
    StepSeconds(0.5f);
    Ads::CloseFullScreenAd();
    Step(2);
    EXPECT_FALSE(Ads::BannerOnScreen());
}

TEST_F(AdsTest, AVideoThatNeverLoadsTimesOutAfterSixtySecondsWithTheFailurePanel) {
    Fail(false, false, true);
    auto* m = StartManager();
    int timeOuts = 0, failures = 0;
    AdSession::Current().AdMovieRewardTimeOutEvent = [&] { ++timeOuts; };
    AdSession::Current().AdMovieRewardFailedEvent = [&] { ++failures; };
    m->ShowAdRewardMovie();
    StepSeconds(59.5f);
    EXPECT_TRUE(m->waitingScreen.waiting);
    EXPECT_FALSE(m->waitingScreen.failedPanel->activeSelf());
    EXPECT_GT(failures, 0);  // each failed load raises the slot; the wait goes on
    StepSeconds(1);
    EXPECT_FALSE(m->waitingScreen.waiting);
    EXPECT_TRUE(m->waitingScreen.failedPanel->activeSelf());
    EXPECT_EQ(timeOuts, 0);
    StepSeconds(2.1f);
    EXPECT_EQ(timeOuts, 1);
    EXPECT_FALSE(m->waitingScreen.screen);
    AdSession::Current().AdMovieRewardTimeOutEvent = nullptr;
    AdSession::Current().AdMovieRewardFailedEvent = nullptr;
}

TEST_F(AdsTest, ASecondManagerRemovesItselfWithoutReinitialising) {
    StartManager();
    int inits = Ads::initializeCount();
    GameObject* second = CreateGameObject("AdManager2");
    second->AddComponent<GoogleMobileAdManager>();
    Step(2);
    EXPECT_EQ(Ads::initializeCount(), inits);
    EXPECT_EQ(FindObjectsOfType<GoogleMobileAdManager>().size(), 1u);
}

// The candle offer over a stage controller, through the real ad manager and network.
class RewardFlowTest : public AdsTest {
  protected:
    void SetUp() override {
        AdsTest::SetUp();
        manager = StartManager();
        GameObject* stage = CreateGameObject("GameMaster");
        stage->AddComponent<GameMaster>();
        mrc = CreateGameObject("MovieReward")->AddComponent<MovieRewardController>();
        candle = CreateGameObject("Offer")->AddComponent<MovieCandle>();
        StepSeconds(1);
        CandleManager::GetCandleCount();
    }
    GoogleMobileAdManager* manager = nullptr;
    MovieRewardController* mrc = nullptr;
    MovieCandle* candle = nullptr;
};

TEST_F(RewardFlowTest, AWatchedVideoGrantsTenCandlesHalfASecondAfterItCloses) {
    int before = CandleManager::GetCandleCount();
    candle->PlayMovie();
    candle->PlayMovie();  // a second press while the request stands is ignored
    StepSeconds(0.7f);
    ASSERT_TRUE(Ads::RewardedOnScreen());
    StepSeconds(5.1f);  // watched to the end
    candle->PlayMovie();
    Ads::CloseFullScreenAd();
    StepSeconds(0.4f);
    EXPECT_EQ(CandleManager::GetCandleCount(), before);
    StepSeconds(0.2f);
    EXPECT_EQ(CandleManager::GetCandleCount(), before + 10);
    EXPECT_EQ(Settings::GetInt("Candle"), before + 10);
    EXPECT_FALSE(mrc->isLoading);
    StepSeconds(2);
    EXPECT_EQ(CandleManager::GetCandleCount(), before + 10);
}

TEST_F(RewardFlowTest, ClosingEarlyGrantsNothingAndTheNextPressStartsANewRequest) {
    int before = CandleManager::GetCandleCount();
    candle->PlayMovie();
    StepSeconds(1.5f);
    ASSERT_TRUE(Ads::RewardedOnScreen());
    Ads::CloseFullScreenAd();
    StepSeconds(1);
    EXPECT_EQ(CandleManager::GetCandleCount(), before);
    EXPECT_FALSE(mrc->isLoading);
    StepSeconds(0.5f);  // the next video loads
    candle->PlayMovie();
    EXPECT_TRUE(mrc->isLoading);
}

TEST_F(RewardFlowTest, TheRetryOfferCountsDownAndWithdrawsItself) {
    GameObject* panel = CreateGameObject("Panel");
    GameObject* ordinary = CreateGameObject("Retry", &panel->transform());
    GameObject* offerObj = CreateGameObject("Offer", &panel->transform());
    GameObject* noThanks = CreateGameObject("NoThanks", &offerObj->transform());
    GameObject* label = CreateGameObject("Count", &offerObj->transform());
    auto* offer = offerObj->AddComponent<MovieRetryButton>();
    offer->buttons = {Ref<GameObject>(ordinary)};
    offer->noThanksBtn = noThanks;
    offer->countDown = label->AddComponent<Text>();
    Step(1);
    EXPECT_FALSE(ordinary->activeSelf());
    std::vector<std::string> shown;
    while (offerObj->activeSelf() && shown.size() < 400) {
        Step(1);
        const std::string& t = offer->countDown->text;
        if (shown.empty() || shown.back() != t) shown.push_back(t);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"4", "3", "2", "1", "0", ""}));
    EXPECT_TRUE(ordinary->activeSelf());
    EXPECT_FALSE(noThanks->activeSelf());
}

}  // namespace
