// A rock: a heavy-looking gimmick that may spin by a fixed angle every frame (even while the
// game is paused), and reports its design number for the stage capture.
#pragma once

#include "gimmick/MoveObjectController.h"
#include "platform/physics/physics.h"

class RockController : public MoveObjectController {
    SUNRISE_TYPE(RockController)
  public:
    float RockPattern = 0;
    float RotateSpeed = 0;  // degrees per frame
    float angle = 0;

    void Start() override;
    void Update() override;
    void OnCollisionEnter2D(const Collision2D& collision) override;
};
