// What the ad manager keeps as long as the world, across scene loads: the loaded interstitial
// and rewarded video, the gates, the configured units, the six event slots and the shell's
// resume-interstitial state. A new world (a test, a solver's play) starts with none of it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/device/ads.h"

struct AdSession {
    // The world's.
    static AdSession& Current();

    using Slot = std::function<void()>;

    std::unique_ptr<Ads::InterstitialAd> interstitial;
    Ads::RewardBasedVideoAd* rewardBasedVideo = nullptr;
    bool isInstance = false;  // a manager is kept across scenes; a later copy goes at once
    bool isBannerHide = false;
    bool insteOK = false;  // the gap between two interstitials has passed
    float interstitialTimer = 0;
    std::string ConfigInterstitialAndroidAdId;
    std::string ConfigMovieRewardAndroidAdId;
    std::string ConfigTestDeviceId;  // for the interstitial's requests, made by static code
    Slot interstitialClosedEvent;
    Slot interstitialFailedEvent;
    Slot AdMovieRewardPlayingEvent;
    Slot AdMovieRewardClosedEvent;
    Slot AdMovieRewardFailedEvent;
    Slot AdMovieRewardTimeOutEvent;
    bool isInsteLoadingShared = false;  // interstitial load in flight (kept with the ad)

    // The shell's resume interstitial (MainController): zero until the first resume with
    // the gate open, while zero a resume shows no ad; and the gate, closed while an ad of
    // ours is up so that coming back from it shows no other one.
    int showCount = 0;
    bool resumeGateOpen = true;
};
