// Free drawing: a touch during the run places a start anchor, which begins a rope.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"
#include "platform/core/scene.h"

class PlayedStage;
class RopeBehavior;

class FreeDrawController : public Behaviour {
    SUNRISE_TYPE(FreeDrawController)
  public:
    PlayedStage* gm = nullptr;
    Ref<RopeBehavior> ropeBehavior;
    TemplateRef ropePoint;

    void Start() override;
    void Update() override;
};
