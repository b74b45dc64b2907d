// The breakable wall: three hits of the sun, at least half a second apart, break it. Each
// hit shows a break effect at every contact point; the wall darkens and fades as it weakens.
#pragma once

#include <cstdint>

#include "gimmick/MoveObjectController.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"

class BreakWallController : public MoveObjectController {
    SUNRISE_TYPE(BreakWallController)
  public:
    int32_t HP = 3;
    bool hitnow = false;
    TemplateRef breakEffect;

    void Start() override;
    void Update() override;
    void OnCollisionEnter2D(const Collision2D& collision) override;
    // Whole again; the checkpoint restart calls it before switching the wall back on.
    void setHP();

    Routine hitInterval();
};
