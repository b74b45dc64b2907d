// Free drawing: a touch during the run places a start anchor, which begins a rope.
#pragma once

#include "platform/behaviour.h"
#include "platform/reflection.h"
#include "platform/scene.h"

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
