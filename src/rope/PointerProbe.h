// The 2D probe at a screen point: the main camera's ray through it, cast in the (x, y)
// plane. With a camera looking along z it finds the colliders containing the point's world
// position.
#pragma once

#include <vector>

#include "platform/core/math.h"

class Collider2D;

namespace PointerProbe {
// The first collider hit at a screen point, or null.
Collider2D* Single(Vector2 screen);
// Every collider hit at a screen point, in the physics engine's order.
std::vector<Collider2D*> Full(Vector2 screen);
// A screen point's world position with z = 0.
Vector3 WorldPoint(Vector2 screen);
}  // namespace PointerProbe
