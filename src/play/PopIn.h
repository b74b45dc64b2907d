// Eases a card in whenever it is shown: it grows from a little smaller, overshoots a touch
// and settles, fading in on the way. Asked to leave, it eases out faster, shrinking and
// fading while it takes no presses, and then hides its panel. Runs on real time, so cards
// also come and go while the game is paused.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"

class PopIn : public Behaviour {
    SUNRISE_TYPE(PopIn)
  public:
    float duration = 0.25f;
    float fromScale = 0.7f;
    // How far past full size the card swings (the "back" ease's constant).
    float overshoot = 1.7f;
    // Seconds to wait after being shown before coming in.
    float delay = 0;

    // Seconds the card takes to leave, and the scale it shrinks to.
    float leaveDuration = 0.15f;
    float leaveScale = 0.85f;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Card scale at `t` seconds after it started coming in.
    float ScaleAt(float t) const;
    // Card scale and opacity at `t` seconds after it started leaving.
    float LeaveScaleAt(float t) const;
    float LeaveAlphaAt(float t) const;

    // Eases out, then deactivates `panel` (the card's own object when null). Presses pass
    // through the card from the start.
    void Leave(GameObject* panel = nullptr);
    // Back to shown at once, when its panel is shown again while the card was leaving.
    void Stay();
    bool leaving() const { return leaving_; }

  private:
    float t_ = 0;
    bool leaving_ = false;
    float leaveT_ = 0;
    Ref<GameObject> hideWhenGone_;
    bool groupBlocked_ = true, groupInteractable_ = true;  // as they were before leaving
    void Apply();
    void EndLeaving();
};
