// The 2D probe at the pointer: the main camera's ray through the pointer, cast in the
// (x, y) plane. With a camera looking along z it finds the colliders containing the
// pointer's world point.
#pragma once

#include <vector>

#include "platform/core/math.h"

class Collider2D;

namespace PointerProbe {
// The first collider hit, or null.
Collider2D* Single();
// Every collider hit at a screen point, in the physics engine's order.
std::vector<Collider2D*> Full(Vector3 screen);
// A screen point's world position with z = 0.
Vector3 WorldPoint(Vector3 screen);
// The pointer's world position with z = 0.
Vector3 WorldPoint();
// Where a stroke's finger is: the pointer while held; once let go, where it was released
// (a mouse may hover on after a quick click).
Vector3 StrokeScreenPoint();
}  // namespace PointerProbe
