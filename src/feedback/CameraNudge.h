// A small nudge of the drawn view for explosions (bombs, a citizen's blast): the picture
// jolts away from the blast and settles within about a third of a second. It moves only
// what the camera draws (`Camera::viewOffset`), never the camera's transform, so the follow
// state, touches and world-space replays are exactly as without it. Ordinary hits do not
// nudge anything.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/reflection.h"

class CameraNudge : public Behaviour {
    SUNRISE_TYPE(CameraNudge)
  public:
    // Scene units the view moves at full strength, and seconds to settle.
    float distance = 0.14f;
    float duration = 0.35f;

    // Nudges the main camera's view, if it has a `CameraNudge`, away from the world point
    // `from` with `strength` from 0 to 1. A weaker nudge during a stronger one is dropped.
    static void Blast(Vector3 from, float strength);

    // The offset `t` seconds into a nudge of full size 1 (0 from `duration` on).
    float SwingAt(float t) const;
    Vector2 offset() const;

    void Kick(Vector2 direction, float strength);
    void Update() override;
    void OnDisable() override;

  private:
    void Show(Vector2 offset);
    Vector2 dir_{0, -1};
    float strength_ = 0;
    float t_ = 0;
    bool active_ = false;
};
