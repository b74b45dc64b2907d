// Rigidbody2D: a body's settings, velocities and forces, kept until its Box2D body exists.
#include "platform/physics/detail/box2d_values.h"
#include "platform/physics/detail/physics_world.h"
#include "platform/physics/physics.h"

using namespace physics_detail;

Rigidbody2D::Rigidbody2D() : impl_(std::make_unique<RigidbodyImpl>()) {}
Rigidbody2D::~Rigidbody2D() {
    if (impl_->registered && impl_->world) impl_->world->DisableBody(*this, true);
}

void Rigidbody2D::OnEnable() {
    if (auto* w = PhysicsWorld::Current()) w->EnableBody(*this);
}
void Rigidbody2D::OnDisable() {
    if (impl_->world && impl_->registered) impl_->world->DisableBody(*this, false);
}
void Rigidbody2D::OnDestroy() {
    if (impl_->world && impl_->registered) impl_->world->DisableBody(*this, true);
}

void Rigidbody2D::OnObjectMoved() {
    if (impl_->world && impl_->registered) impl_->world->MarkDirty(*this);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (type == bodyType_) return;
    bodyType_ = type;
    if (impl_->body) impl_->world->ChangeBodyType(*this);
}

void Rigidbody2D::SetGravityScale(float s) {
    gravityScale_ = s;
    if (auto* b = impl_->body) {
        b->SetGravityScale(s);
        if (b->GetType() != b2_staticBody) b->SetAwake(true);
    }
}

void Rigidbody2D::SetFreezeRotation(bool f) {
    freezeRotation_ = f;
    if (impl_->body) impl_->body->SetFixedRotation(f);
}

void Rigidbody2D::SetLinearDrag(float d) {
    linearDrag_ = d;
    if (impl_->body) impl_->body->SetLinearDamping(d);
}

void Rigidbody2D::SetAngularDrag(float d) {
    angularDrag_ = d;
    if (impl_->body) impl_->body->SetAngularDamping(d);
}

Vector2 Rigidbody2D::velocity() const {
    return impl_->body ? FromB2(impl_->body->GetLinearVelocity()) : initialVelocity_;
}

void Rigidbody2D::SetVelocity(Vector2 v) {
    if (impl_->body)
        impl_->body->SetLinearVelocity(ToB2(v));
    else
        initialVelocity_ = v;
}

float Rigidbody2D::angularVelocity() const {
    return impl_->body ? impl_->body->GetAngularVelocity() * kRad2Deg : initialAngularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float w) {
    if (impl_->body)
        impl_->body->SetAngularVelocity(w * kDeg2Rad);
    else
        initialAngularVelocity_ = w;
}

Vector2 Rigidbody2D::position() const {
    if (impl_->body) return FromB2(impl_->body->GetPosition());
    return gameObject() ? transform().position().xy() : Vector2{};
}

float Rigidbody2D::rotation() const {
    if (impl_->body) return impl_->body->GetAngle() * kRad2Deg;
    return gameObject() ? AngleOf(transform().rotation()) * kRad2Deg : 0.f;
}

float Rigidbody2D::mass() const {
    if (!impl_->body && impl_->world && impl_->active) impl_->world->Sync();
    return impl_->body ? impl_->body->GetMass() : 0.f;
}

void Rigidbody2D::AddForce(Vector2 f, ForceMode2D mode) {
    auto* b = impl_->body;
    if (b && b->IsEnabled()) {
        if (mode == ForceMode2D::Impulse)
            b->ApplyLinearImpulseToCenter(ToB2(f), true);
        else
            b->ApplyForceToCenter(ToB2(f), true);
        return;
    }
    // Not simulated yet (made this frame, or inactive): keep it for the body's first step.
    if (mode == ForceMode2D::Impulse)
        impl_->pendingImpulse += f;
    else
        impl_->pendingForce += f;
    if (impl_->world && impl_->registered) impl_->world->MarkPending(*this);
}

void Rigidbody2D::AddTorque(float t, ForceMode2D mode) {
    auto* b = impl_->body;
    if (b && b->IsEnabled()) {
        if (mode == ForceMode2D::Impulse)
            b->ApplyAngularImpulse(t, true);
        else
            b->ApplyTorque(t, true);
        return;
    }
    if (mode == ForceMode2D::Impulse)
        impl_->pendingAngularImpulse += t;
    else
        impl_->pendingTorque += t;
    if (impl_->world && impl_->registered) impl_->world->MarkPending(*this);
}
