// The time bomb's countdown: a number on the bomb that drops once per second of game time
// and, at zero, pulses, plays the bomb's "destroy" animation and removes the bomb a second
// later.
#pragma once

#include <cstdint>

#include "platform/animation/animation.h"
#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"
#include "platform/render/graphics.h"

class BombController : public Behaviour {
    SUNRISE_TYPE(BombController)
  public:
    // Whole seconds left; 0 stops the countdown.
    int32_t count = 3;
    Ref<TextMesh> textmesh;
    Ref<GameObject> pulseObject;
    float seconds = 0;
    float oldSeconds = 0;
    Ref<Animator> anim;

    void Start() override;
    void Update() override;

    Routine DestroyBomb();
};
