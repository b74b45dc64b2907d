// The sound a gimmick makes when the ball hits it. The ball looks for this behaviour on
// the object it hit or on that object's nearest ancestor carrying one.
#pragma once

#include <cstdint>

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"

class SeManager;

class GimmickSeController : public Behaviour {
    SUNRISE_TYPE(GimmickSeController)
  public:
    enum class SE_TYPE : int32_t {
        BOUNCE_HALF = 0,
        BOUNCE_ONE = 1,
        NO_BOUNCE = 2,
        WINDMILL = 3,  // the windmill plays its own sounds
        SPRING = 4,
        CANNON = 5,  // the cannon plays its own sounds
    };

    SE_TYPE type = SE_TYPE::BOUNCE_HALF;
    Ref<SeManager> seManager;

    void Start() override;
    void PlaySe();
};
