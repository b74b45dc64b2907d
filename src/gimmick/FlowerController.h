// A flower by the path: sways when the sun brushes past it.
#pragma once

#include "platform/animation/animation.h"
#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"
#include "platform/physics/physics.h"

class FlowerController : public Behaviour {
    SUNRISE_TYPE(FlowerController)
  public:
    Ref<Animator> anim;

    void Start() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    // Called by the flower's animation when the touched sway ends.
    void ChangeIdle();
};
