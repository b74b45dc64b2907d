// The 2D probe at the pointer: the main camera's ray through the pointer, cast in the
// (x, y) plane. With a camera looking along z it finds the colliders containing the
// pointer's world point.
#pragma once

#include <vector>

#include "platform/math.h"

class Collider2D;

namespace PointerProbe {
// The first collider hit, or null.
Collider2D* Single();
// Every collider hit, in the physics engine's order.
std::vector<Collider2D*> Full();
// The pointer's world position with z = 0.
Vector3 WorldPoint();
}  // namespace PointerProbe
