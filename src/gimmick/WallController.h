// A plain wall of the stage: not a gimmick (it neither moves nor is dragged). It reports
// its side and design number, read from its name, and knocks when the sun hits it.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"
#include "platform/physics/physics.h"

class WallController : public Behaviour {
    SUNRISE_TYPE(WallController)
  public:
    float WallPattern = 0;
    float WallSide = 0;

    void Start() override;
    void OnCollisionEnter2D(const Collision2D& collision) override;
};
