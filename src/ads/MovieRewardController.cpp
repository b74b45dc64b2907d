// Rewarded-video requests.
#include "ads/MovieRewardController.h"

#include "ads/GoogleMobileAdManager.h"
#include "platform/core/scene.h"

SUNRISE_DEFINE_TYPE(MovieRewardController, Behaviour,
                    .Method("PlayMovie", &MovieRewardController::PlayMovie))

void MovieRewardController::Awake() {
    isLoading = false;
    // The controller created last takes every rewarded-video event. The handlers hold a weak
    // reference: a controller whose scene is gone hears nothing.
    Ref<MovieRewardController> self(this);
    auto call = [self](void (MovieRewardController::*handler)()) {
        return [self, handler] {
            if (self) (self.get()->*handler)();
        };
    };
    AdSession::Current().AdMovieRewardPlayingEvent = call(&MovieRewardController::MovieFinished);
    AdSession::Current().AdMovieRewardClosedEvent = call(&MovieRewardController::MovieClosed);
    AdSession::Current().AdMovieRewardFailedEvent = call(&MovieRewardController::MovieFailed);
    AdSession::Current().AdMovieRewardTimeOutEvent = call(&MovieRewardController::MovieTimeOut);
}

void MovieRewardController::PlayMovie() {
    if (isLoading) return;
    isLoading = true;
    StartRoutine(MoviePlay());
}

Routine MovieRewardController::MoviePlay() {
    co_await Wait(0.3f);
    if (auto* ads = FindObjectOfType<GoogleMobileAdManager>()) ads->ShowAdRewardMovie();
}

void MovieRewardController::MovieFinished() { isFinished = true; }
void MovieRewardController::MovieClosed() { StartRoutine(MovieClosedExecute()); }
void MovieRewardController::MovieFailed() { StartRoutine(MovieClosedExecute()); }
void MovieRewardController::MovieTimeOut() { isLoading = false; }

Routine MovieRewardController::MovieClosedExecute() {
    co_await Wait(0.5f);
    auto action = isFinished ? rewardExecute : failedRewardExecute;
    isFinished = false;
    isLoading = false;
    rewardExecute = nullptr;
    failedRewardExecute = nullptr;
    if (action) action();
}
