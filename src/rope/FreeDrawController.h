// Free drawing: a touch during the run places a start anchor, which begins a rope.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"
#include "platform/core/scene.h"

class GameMaster;
class RopeBehavior;

class FreeDrawController : public Behaviour {
    SUNRISE_TYPE(FreeDrawController)
  public:
    Ref<GameMaster> gm;
    Ref<RopeBehavior> ropeBehavior;
    TemplateRef ropePoint;

    void Start() override;
    void Update() override;
};
