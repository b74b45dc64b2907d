// The retry offer on the failure panel: watch a video to restart the stage, withdrawn after
// a five-second count-down or by "no thanks".
#pragma once

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"
#include "platform/ui/ui.h"

class MovieRewardController;

class MovieRetryButton : public Behaviour {
    SUNRISE_TYPE(MovieRetryButton)
  public:
    Ref<MovieRewardController> mrc;
    Ref<GameObject> noThanksBtn;
    std::vector<Ref<GameObject>> buttons;
    Ref<Text> countDown;
    float timer = 0;
    float disableTime = 5;

    void Start() override;
    void Update() override;
    void PlayMovie();
    void PlayMovieExecute();
    void NoThanks();
};
