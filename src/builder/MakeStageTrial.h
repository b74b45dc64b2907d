// The stage maker's trial loop around the reset: after a reset the sun stands on its start
// ledge again and the stage waits at READY (gimmicks draggable) for the next trial.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/reflection.h"
#include "platform/core/scene.h"

class MakeStageTrial : public Behaviour {
    SUNRISE_TYPE(MakeStageTrial)
  public:
    TemplateRef ballTemplate;  // the sun put back on the ledge

    void Start() override;
    // Resets the layout (every MakeStageRetry), then readies the next trial.
    void Reset();

  private:
    bool hadStandingSun_ = false;
    Vector3 sunStart_{};
};
