// The enemies' reach tests: a ball at exactly the reach is within it.
#pragma once

#include "platform/core/math.h"

// Stage positions are decimals that floats cannot hold exactly, so a ball placed at exactly
// the reach measures a few ten-millionths over or under it, depending on the direction it
// lies in. A ten-thousandth of a unit of slack keeps such a ball within reach in every
// direction, far below the 0.01 beyond the reach that is out of it.
constexpr float kReachSlack = 1e-4f;

inline bool WithinReach(Vector2 ball, Vector2 enemy, float reach) {
    return Vector2::Distance(ball, enemy) <= reach + kReachSlack;
}
