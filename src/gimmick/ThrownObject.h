// A thrown object (the sun, a bomb, a pair of scissors) as the gimmicks see it: in play or
// dead. BallController is every thrown object; the gimmicks, a layer below it, know only this.
#pragma once

#include <cstdint>

#include "platform/core/behaviour.h"

class ThrownObject : public Behaviour {
  public:
    enum class STATUS : int32_t { NORMAL = 0, DEAD = 1 };

    STATUS status = STATUS::NORMAL;
};
