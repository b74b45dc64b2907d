// The rope code's one source of the player's stroke: the platform's stroke model, where its
// finger is on screen and in the world, and what lies under it. Anchors and ropes read the
// press here instead of each casting a ray of its own.
#pragma once

#include <vector>

#include "platform/core/input.h"
#include "platform/core/math.h"

class Collider2D;

namespace RopeStroke {
const Input::Stroke& Now();
// The stroke's finger in screen pixels (the pointer while held, its lift point once let go).
Vector2 FingerScreen();
// A screen point's world position with z = 0.
Vector3 World(Vector2 screen);
// The first collider under the press of this frame, probed once for every anchor and rope
// that asks; null when nothing was pressed this frame or nothing lies there.
Collider2D* PressHit();
// Every collider under the stroke's finger, in the physics engine's order.
std::vector<Collider2D*> UnderFinger();
}  // namespace RopeStroke
