// Go-between for rewarded videos: asks the ad manager for a video, listens to its four
// rewarded-video slots and, half a second after the video closes, runs the offer's reward
// action when it was watched to the end, or its failure action otherwise.
#pragma once

#include <functional>

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"

class MovieRewardController : public Behaviour {
    SUNRISE_TYPE(MovieRewardController)
  public:
    using RewardExecute = std::function<void()>;
    using FailedRewardExecute = std::function<void()>;

    bool isFinished = false;
    bool isLoading = false;
    RewardExecute rewardExecute;
    FailedRewardExecute failedRewardExecute;

    void Awake() override;

    void PlayMovie();
    void MovieFinished();
    void MovieClosed();
    void MovieFailed();
    void MovieTimeOut();

    Routine MoviePlay();
    Routine MovieClosedExecute();
};
