// Eases a card in whenever it is shown: it grows from a little smaller, overshoots a touch
// and settles, fading in on the way. Runs on real time, so cards also come in while the
// game is paused.
#pragma once

#include "platform/behaviour.h"
#include "platform/reflection.h"

class PopIn : public Behaviour {
    SUNRISE_TYPE(PopIn)
  public:
    float duration = 0.25f;
    float fromScale = 0.7f;
    // How far past full size the card swings (the "back" ease's constant).
    float overshoot = 1.7f;
    // Seconds to wait after being shown before coming in.
    float delay = 0;

    void OnEnable() override;
    void Update() override;

    // Card scale at `t` seconds after it started coming in.
    float ScaleAt(float t) const;

  private:
    float t_ = 0;
    void Apply();
};
