// The physics components' fields for scene files, and the physics world as an engine system.
#include "platform/physics/detail/physics_world.h"
#include "platform/physics/physics.h"

SUNRISE_DEFINE_TYPE(Rigidbody2D, Component,
                    .Field("bodyType", &Rigidbody2D::bodyType_)
                        .Field("gravityScale", &Rigidbody2D::gravityScale_)
                        .Field("freezeRotation", &Rigidbody2D::freezeRotation_)
                        .Field("linearDrag", &Rigidbody2D::linearDrag_)
                        .Field("angularDrag", &Rigidbody2D::angularDrag_)
                        .Field("velocity", &Rigidbody2D::initialVelocity_)
                        .Field("angularVelocity", &Rigidbody2D::initialAngularVelocity_))
SUNRISE_DEFINE_TYPE(Collider2D, Component,
                    .Field("offset", &Collider2D::offset_)
                        .Field("isTrigger", &Collider2D::isTrigger_)
                        .Field("density", &Collider2D::density_)
                        .Field("friction", &Collider2D::friction_)
                        .Field("bounciness", &Collider2D::bounciness_))
SUNRISE_DEFINE_TYPE(BoxCollider2D, Collider2D, .Field("size", &BoxCollider2D::size_))
SUNRISE_DEFINE_TYPE(CircleCollider2D, Collider2D, .Field("radius", &CircleCollider2D::radius_))
SUNRISE_DEFINE_TYPE(
    CapsuleCollider2D, Collider2D,
    .Field("size", &CapsuleCollider2D::size_).Field("direction", &CapsuleCollider2D::direction_))
SUNRISE_DEFINE_TYPE(PolygonCollider2D, Collider2D, .Field("points", &PolygonCollider2D::points_))
SUNRISE_DEFINE_TYPE(EdgeCollider2D, Collider2D, .Field("points", &EdgeCollider2D::points_))

namespace {
[[maybe_unused]] const bool g_physicsRegistered =
    (World::RegisterSystemFactory(SystemOrder::Physics,
                                  [](World& w) { return std::make_unique<PhysicsWorld>(w); }),
     true);
}  // namespace
