// The stage maker's reset between trial runs: every gimmick back to its starting state, the
// ropes and the sun gone, the panels hidden, without reloading the scene.
#pragma once

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"
#include "stage/PlayedStage.h"

class MoveObjectController;
class StartPipeController;

class MakeStageRetry : public Behaviour {
    SUNRISE_TYPE(MakeStageRetry)
  public:
    Ref<GameObject> startBtn;
    std::vector<Ref<MoveObjectController>> objs;
    std::vector<Ref<StartPipeController>> wins;

    void Awake() override;
    // The gimmicks and throwers of the trial run that starts now.
    void SaveObj();
    void Retry();

  private:
    // A trial run of the stage maker keeps what it starts from.
    PlayedStage::Subscription runStarted_;
};
