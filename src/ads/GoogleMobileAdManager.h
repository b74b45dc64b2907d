// The one app-wide driver of the advertising SDK: keeps a banner, an interstitial and a
// rewarded video loaded, retries failed loads on the next frame, gates interstitials to one
// per 30 s of play, and starts the rewarded video once it is ready (MovieWaitingScreen waits
// for it, with the time-out). The game hears back through six single-handler event slots.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ads/AdSession.h"
#include "ads/MovieWaitingScreen.h"
#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"
#include "platform/device/ads.h"
#include "stage/PlayedStage.h"

class GoogleMobileAdManager : public Behaviour {
    SUNRISE_TYPE(GoogleMobileAdManager)
  public:
    using InterstitialClosed = std::function<void()>;
    using InterstitialFailed = std::function<void()>;
    using AdMovieRewardPlaying = std::function<void()>;
    using AdMovieRewardClosed = std::function<void()>;
    using AdMovieRewardFailed = std::function<void()>;
    using AdMovieRewardTimeOut = std::function<void()>;

    // Ad identifiers: set on the scene object, or (when left empty there) from the ad
    // configuration file (Config/ads.json, overridden by ads.json in the data directory).
    std::string ApplicationAndroidId;
    std::string BannerAndroidAdId;
    std::string InterstitialAndroidAdId;
    std::string MovieRewardAndroidAdId;
    std::string TestDeviceId;
    std::string BannerAdPosition = "Top";
    std::string BannerSize = "SmartBanner";

    static constexpr float timeOutTime = MovieWaitingScreen::kTimeOut;
    static constexpr float interstitialInterval = 30.f;

    // What is kept across scene loads (the loaded ads, gates, units, event slots) is the
    // world's AdSession.

    std::unique_ptr<Ads::BannerView> bannerView;
    bool bannerLoaded = false;
    bool isBannerLoading = false;
    bool isInsteLoading = false;
    bool isMovieLoading = false;
    bool isShowingMovie = false;
    // The rewarded video's waiting screen and its time-out.
    MovieWaitingScreen waitingScreen;
    bool isBannerHideBeforeMovie = false;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void ShowBanner();
    void HideBanner();
    void DestroyBanner();
    static bool ShowInterstitial(bool force);
    void ShowAdRewardMovie();

    void RequestBanner();
    static void RequestInterstitial();
    void LoadMovieReward();
    Routine MoviePlay();
    Routine LoadingFailed();

    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad();
    void HandleRewardBasedVideoRewarded();
    void HandleRewardBasedVideoClosed();
    void BannerLoaded();
    void BannerFailtoLoad();
    static void HandleInterstitialLoaded();
    static void HandleOnAdFailedToLoad();
    static void HandleInterstitialClosed();

    // Runs `continuation` after an interstitial if one is shown now, else at once: the
    // caller contract of the interstitial slots, in one place.
    static void AfterInterstitial(std::function<void()> continuation, bool force = false);
    // The test network's units of a fresh start of the game, for programs that start the
    // game again in one process (the stage solver's plays, tests); the manager's own state
    // starts afresh with each world.
    static void ForgetSession();

  private:
    bool owner_ = false;  // this copy is the one kept across scenes
    // No banner over the play area: hidden when a stage starts or is retried, shown with
    // the clear and failure panels.
    std::vector<PlayedStage::Subscription> stageMoments_;
    // The interstitial between two runs of a stage (a full restart).
    PlayedStage::Subscription interstitials_;
};
