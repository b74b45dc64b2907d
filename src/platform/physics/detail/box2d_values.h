// Engine-private: scene values as Box2D takes them and back, and the few Box2D chores every
// physics source shares. Physics sources only.
#pragma once

#include <box2d/box2d.h>

#include "platform/physics/physics.h"

namespace physics_detail {
inline b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
inline Vector2 FromB2(b2Vec2 v) { return {v.x, v.y}; }

inline b2BodyType ToB2(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
        default:
            return b2_dynamicBody;
    }
}

// The 2D angle of a 3D rotation: where it turns the x axis in the (x, y) plane. Mirroring
// (a y turn of 180) is carried by the shapes, which are built from transformed points.
inline float AngleOf(const Quaternion& q) {
    Vector3 x = q * Vector3{1, 0, 0};
    if (x.x * x.x + x.y * x.y > 1e-10f) return Mathf::Atan2(x.y, x.x);
    Vector3 y = q * Vector3{0, 1, 0};
    return Mathf::Atan2(-y.x, y.y);
}

// Box2D leaves a resting body asleep when what it rests on is moved or removed from outside
// a step; wake everything touching `b` so that it falls instead of hanging in the air.
inline void WakeTouching(b2Body* b) {
    for (b2ContactEdge* ce = b->GetContactList(); ce; ce = ce->next)
        if (ce->other->GetType() != b2_staticBody) ce->other->SetAwake(true);
}

inline Collider2D* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}
}  // namespace physics_detail
