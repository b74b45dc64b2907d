// Collider2D: enabling, disabling and point tests of one collider.
#include "platform/physics/detail/box2d_values.h"
#include "platform/physics/detail/physics_world.h"
#include "platform/physics/physics.h"

using namespace physics_detail;

Collider2D::Collider2D() : impl_(std::make_unique<ColliderImpl>()) {}
Collider2D::~Collider2D() {
    if (impl_->registered && impl_->world) impl_->world->DisableCollider(*this, true);
}

void Collider2D::MarkShapeChanged() {
    impl_->shapeChanged = true;
    if (impl_->world && impl_->registered) impl_->world->MarkDirty(*this);
}

void Collider2D::OnObjectMoved() {
    if (impl_->world && impl_->registered) impl_->world->MarkDirty(*this);
}

void Collider2D::OnEnable() {
    if (auto* w = PhysicsWorld::Current()) w->EnableCollider(*this);
}
void Collider2D::OnDisable() {
    if (impl_->world && impl_->registered) impl_->world->DisableCollider(*this, false);
}
void Collider2D::OnDestroy() {
    if (impl_->world && impl_->registered) impl_->world->DisableCollider(*this, true);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    if (impl_->attached) return impl_->attached;
    return gameObject() ? gameObject()->GetComponentInParent<Rigidbody2D>() : nullptr;
}

bool Collider2D::OverlapPoint(Vector2 p) const {
    if (!impl_->active || !impl_->world) return false;
    impl_->world->Sync();  // it may have been moved or rescaled this frame
    for (b2Fixture* f : impl_->fixtures)
        if (f->GetBody()->IsEnabled() && f->TestPoint(ToB2(p))) return true;
    return false;
}
