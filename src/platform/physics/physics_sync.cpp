// Scene <-> Box2D: bodies and fixtures made, moved and rebuilt from the scene before each
// step, and the stepped placements written back after it.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/physics/detail/box2d_values.h"
#include "platform/physics/detail/physics_world.h"
#include "platform/physics/physics.h"

using namespace physics_detail;

void PhysicsWorld::Sync() {
    ++syncDepth_;
    bool structureChanged = engine_.structureVersion() != structureSeen_;
    structureSeen_ = engine_.structureVersion();
    if (structureChanged)
        SyncEverything();
    else
        SyncDirty();
    ApplyAllPending();
    --syncDepth_;
    FlushImmediate();
}

namespace {
// Takes the list out (what a sync marks goes into a fresh one, for the next sync) and puts
// it in first-enabling order, the order of the world's own lists.
template <class T>
std::vector<T*> TakeInOrder(std::vector<T*>& list) {
    std::vector<T*> taken = std::move(list);
    list.clear();
    std::sort(taken.begin(), taken.end(),
              [](const T* a, const T* b) { return a->impl().serial < b->impl().serial; });
    return taken;
}
}  // namespace

void PhysicsWorld::SyncEverything() {
    for (auto* rb : dirtyBodies_) rb->impl().dirty = false;
    dirtyBodies_.clear();
    for (auto* c : dirtyColliders_) c->impl().dirty = false;
    dirtyColliders_.clear();
    for (size_t i = 0; i < bodies_.size(); ++i)
        if (bodies_[i]->impl().active) SyncBody(*bodies_[i]);
    for (size_t i = 0; i < colliders_.size(); ++i)
        if (!SyncCollider(*colliders_[i], true)) MarkDirty(*colliders_[i]);
}

// Everything not listed is as the last sync left it: visiting it would change nothing.
void PhysicsWorld::SyncDirty() {
    if (!dirtyBodies_.empty()) {
        auto bodies = TakeInOrder(dirtyBodies_);
        for (auto* rb : bodies) rb->impl().dirty = false;
        for (auto* rb : bodies)
            if (rb->impl().active) SyncBody(*rb);
    }
    if (!dirtyColliders_.empty()) {
        auto colliders = TakeInOrder(dirtyColliders_);
        for (auto* c : colliders) c->impl().dirty = false;
        for (auto* c : colliders)
            if (!SyncCollider(*c, false)) MarkDirty(*c);
    }
}

void PhysicsWorld::ApplyAllPending() {
    if (pendingBodies_.empty()) return;
    for (auto* rb : TakeInOrder(pendingBodies_)) {
        auto& im = rb->impl();
        im.pending = false;
        if (im.body && im.body->IsEnabled())
            ApplyPending(*rb);
        else
            MarkPending(*rb);  // kept until the body exists and is enabled
    }
}

namespace {
// Material and body values as Box2D can take them, whatever a scene file says: a density
// of 1e37 gives an infinite mass and trips Box2D's assertions, NaN spreads to every body it
// touches. Far beyond anything a stage uses.
constexpr float kMostDensity = 1e6f, kMostFriction = 1e3f, kMostBounciness = 1e3f;
constexpr float kMostGravity = 1e4f, kMostDrag = 1e6f, kFastest = 1e6f;
float InRange(float v, float lo, float hi, float ifNaN) {
    return std::isnan(v) ? ifNaN : std::clamp(v, lo, hi);
}

// Box2D asserts on positions that are not numbers and loses all precision far out; a
// placement like that (from a bug, never from input, which is checked where it enters) is
// refused with one line and the body stays where it was.
constexpr float kFarthest = 1e6f;
bool Placeable(b2Vec2 p, float angle, const GameObject* owner) {
    if (std::isfinite(angle) && std::abs(p.x) <= kFarthest && std::abs(p.y) <= kFarthest)
        return true;
    static int reported = 0;
    if (reported++ < 10)
        Log::Error("physics: \"" + (owner ? owner->Path() : std::string("?")) + "\" placed at (" +
                   std::to_string(p.x) + ", " + std::to_string(p.y) + "), out of range; not moved");
    return false;
}
}  // namespace

void PhysicsWorld::CreateBody(Rigidbody2D& rb) {
    auto& im = rb.impl();
    const Transform& t = rb.transform();
    Vector3 p = t.position();
    Quaternion q = t.rotation();
    if (!Placeable({p.x, p.y}, AngleOf(q), rb.gameObject())) {
        p = {0, 0, p.z};
        q = Quaternion::Identity();
    }
    b2BodyDef d;
    d.type = ToB2(rb.bodyType_);
    d.position = {p.x, p.y};
    d.angle = AngleOf(q);
    d.linearVelocity = {InRange(rb.initialVelocity_.x, -kFastest, kFastest, 0),
                        InRange(rb.initialVelocity_.y, -kFastest, kFastest, 0)};
    d.angularVelocity = InRange(rb.initialAngularVelocity_, -kFastest, kFastest, 0) * kDeg2Rad;
    d.gravityScale = InRange(rb.gravityScale_, -kMostGravity, kMostGravity, 1);
    d.fixedRotation = rb.freezeRotation_;
    d.linearDamping = InRange(rb.linearDrag_, 0, kMostDrag, 0);
    d.angularDamping = InRange(rb.angularDrag_, 0, kMostDrag, 0);
    d.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
    im.body = world_->CreateBody(&d);
    im.syncedPosition = d.position;
    im.syncedAngle = d.angle;
    im.syncedRotation = q;
    im.worldZ = p.z;
    im.stamp.Record(t);
}

void PhysicsWorld::SyncBody(Rigidbody2D& rb) {
    auto& im = rb.impl();
    if (!im.body) {
        CreateBody(rb);
        return;
    }
    const Transform& t = rb.transform();
    if (im.stamp.Matches(t)) return;
    // The object (or an ancestor) was written: teleport, keeping the velocity.
    Vector3 p = t.position();
    Quaternion q = t.rotation();
    b2Vec2 pos{p.x, p.y};
    float angle = AngleOf(q);
    if (pos != im.body->GetPosition() || angle != im.body->GetAngle()) {
        if (!Placeable(pos, angle, rb.gameObject())) {
            // The object goes back to where its body is.
            Transform& w = rb.transform();
            pos = im.body->GetPosition();
            angle = im.body->GetAngle();
            q = im.syncedRotation;
            p = {pos.x, pos.y, im.worldZ};
            w.SetPosition(p);
            w.SetRotation(q);
        } else {
            WakeTouching(im.body);
            im.body->SetTransform(pos, angle);
            if (im.body->GetType() != b2_staticBody) im.body->SetAwake(true);
        }
    }
    im.syncedPosition = pos;
    im.syncedAngle = angle;
    im.syncedRotation = q;
    im.worldZ = p.z;
    im.stamp.Record(t);
}

void PhysicsWorld::ApplyPending(Rigidbody2D& rb) {
    auto& im = rb.impl();
    if (!im.body || !im.body->IsEnabled()) return;
    if (im.pendingForce != Vector2{}) im.body->ApplyForceToCenter(ToB2(im.pendingForce), true);
    if (im.pendingTorque != 0) im.body->ApplyTorque(im.pendingTorque, true);
    if (im.pendingImpulse != Vector2{})
        im.body->ApplyLinearImpulseToCenter(ToB2(im.pendingImpulse), true);
    if (im.pendingAngularImpulse != 0) im.body->ApplyAngularImpulse(im.pendingAngularImpulse, true);
    im.pendingForce = {};
    im.pendingTorque = 0;
    im.pendingImpulse = {};
    im.pendingAngularImpulse = 0;
}

std::vector<ColliderShape> PhysicsWorld::ShapesInBodyFrame(const Collider2D& c,
                                                           const b2Transform& xf) const {
    const Transform& t = c.transform();
    Vector3 o3 = t.position();
    Vector3 ex3 = t.TransformPoint({1, 0, 0}) - o3, ey3 = t.TransformPoint({0, 1, 0}) - o3;
    Vector2 o = o3.xy(), ex = ex3.xy(), ey = ey3.xy();
    float sx = ex.Magnitude(), sy = ey.Magnitude();
    std::vector<ColliderShape> shapes;
    if (sx < 1e-6f || sy < 1e-6f) return shapes;  // flattened to nothing
    Vector2 ux = ex / sx, uy = ey / sy;           // may be mirrored: the shapes follow
    c.AppendShapes(shapes, sx, sy);
    for (auto& s : shapes)
        for (auto& p : s.points) p = FromB2(b2MulT(xf, ToB2(o + ux * p.x + uy * p.y)));
    return shapes;
}

bool PhysicsWorld::SyncCollider(Collider2D& c, bool structureChanged) {
    auto& im = c.impl();
    if (!im.active) return true;
    const Transform& t = c.transform();
    if (structureChanged || im.shapeChanged) {
        Rigidbody2D* want = c.gameObject()->GetComponentInParent<Rigidbody2D>();
        if (want && !want->impl().registered) want = nullptr;  // never enabled: not a body yet
        if (want != im.attached || (!want && !im.ownBody && !im.fixtures.empty())) {
            DestroyFixtures(c, EndMode::Suspend);
            if (im.attached) {
                auto& list = im.attached->impl().colliders;
                list.erase(std::remove(list.begin(), list.end(), &c), list.end());
            }
            im.attached = want;
            if (want) want->impl().colliders.push_back(&c);
            im.shapeChanged = true;
        }
        if (want && im.ownBody) {
            DestroyFixtures(c, EndMode::Suspend);
            world_->DestroyBody(im.ownBody);
            im.ownBody = nullptr;
            im.shapeChanged = true;
        }
    }
    bool placementChanged = !im.stamp.Matches(t);
    if (!im.attached && (!im.ownBody || placementChanged)) {
        // A static collider gets a static body of its own at its object's placement.
        Vector3 p = t.position();
        b2Vec2 pos{p.x, p.y};
        float angle = AngleOf(t.rotation());
        if (!Placeable(pos, angle, c.gameObject())) {
            pos = im.ownBody ? im.ownBody->GetPosition() : b2Vec2{0, 0};
            angle = im.ownBody ? im.ownBody->GetAngle() : 0;
        }
        if (!im.ownBody) {
            b2BodyDef d;
            d.type = b2_staticBody;
            d.position = pos;
            d.angle = angle;
            im.ownBody = world_->CreateBody(&d);
            im.shapeChanged = true;
        } else if (pos != im.ownBody->GetPosition() || angle != im.ownBody->GetAngle()) {
            WakeTouching(im.ownBody);
            im.ownBody->SetTransform(pos, angle);
            for (b2Fixture* f : im.fixtures) WakeAround(f);
        }
    }
    b2Body* body = im.attached ? im.attached->impl().body : im.ownBody;
    if (!body) return false;  // its body is made in the next sync

    int layer = c.gameObject()->layer();
    if (layer != im.layer) {
        im.layer = layer;
        for (b2Fixture* f : im.fixtures) f->SetFilterData(FilterFor(layer));
    }
    if (!im.shapeChanged && !placementChanged) return true;
    auto shapes = ShapesInBodyFrame(c, body->GetTransform());
    im.stamp.Record(t);
    bool same =
        !im.shapeChanged && shapes.size() == im.built.size() && im.builtTrigger == c.isTrigger();
    for (size_t i = 0; same && i < shapes.size(); ++i) same = shapes[i].NearlyEquals(im.built[i]);
    im.shapeChanged = false;
    if (same && !im.fixtures.empty() == !shapes.empty()) return true;
    // A rebuilt shape keeps its contacts when it still touches after the next step; a
    // trigger turning solid (or back) is a new kind of contact and ends the old one now.
    DestroyFixtures(c, im.builtTrigger != c.isTrigger() ? EndMode::Now : EndMode::Suspend);
    BuildFixtures(c, body, std::move(shapes));
    return true;
}

void PhysicsWorld::DestroyFixtures(Collider2D& c, EndMode mode) {
    auto& im = c.impl();
    EndMode prev = endMode_;
    endMode_ = mode;
    if (!im.fixtures.empty()) WakeTouching(im.fixtures.front()->GetBody());
    for (b2Fixture* f : im.fixtures) f->GetBody()->DestroyFixture(f);
    endMode_ = prev;
    im.fixtures.clear();
    im.built.clear();
}

void PhysicsWorld::BuildFixtures(Collider2D& c, b2Body* body, std::vector<ColliderShape>&& shapes) {
    auto& im = c.impl();
    im.layer = c.gameObject()->layer();
    im.builtTrigger = c.isTrigger();
    for (auto& s : shapes) {
        b2FixtureDef fd;
        fd.density = InRange(c.density(), 0, kMostDensity, 0);
        fd.friction = InRange(c.friction(), 0, kMostFriction, 0);
        fd.restitution = InRange(c.bounciness(), 0, kMostBounciness, 0);
        fd.isSensor = c.isTrigger();
        fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
        fd.filter = FilterFor(im.layer);
        b2CircleShape circle;
        b2PolygonShape polygon;
        b2EdgeShape edge;
        switch (s.kind) {
            case ColliderShape::Circle:
                circle.m_p = ToB2(s.points[0]);
                circle.m_radius = s.radius;
                fd.shape = &circle;
                break;
            case ColliderShape::Polygon: {
                b2Vec2 v[b2_maxPolygonVertices];
                for (size_t i = 0; i < s.points.size(); ++i) v[i] = ToB2(s.points[i]);
                polygon.Set(v, static_cast<int32>(s.points.size()));
                fd.shape = &polygon;
                break;
            }
            case ColliderShape::Edge:
                edge.SetTwoSided(ToB2(s.points[0]), ToB2(s.points[1]));
                fd.shape = &edge;
                break;
        }
        im.fixtures.push_back(body->CreateFixture(&fd));
    }
    im.built = std::move(shapes);
    if (body->GetType() != b2_staticBody) body->SetAwake(true);
    for (b2Fixture* f : im.fixtures) WakeAround(f);
}

// Box2D does not look for contacts of two resting bodies; a shape appearing or moving next
// to a sleeping body wakes it, so that trigger entries and pushes are not missed.
void PhysicsWorld::WakeAround(b2Fixture* f) {
    struct Waker : b2QueryCallback {
        bool ReportFixture(b2Fixture* g) override {
            if (g->GetBody()->GetType() != b2_staticBody) g->GetBody()->SetAwake(true);
            return true;
        }
    } waker;
    for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i)
        world_->QueryAABB(&waker, f->GetAABB(i));
}

void PhysicsWorld::WriteBack(Rigidbody2D& rb) {
    auto& im = rb.impl();
    b2Body* b = im.body;
    if (!b || !im.active || b->GetType() == b2_staticBody || !b->IsEnabled()) return;
    b2Vec2 p = b->GetPosition();
    float a = b->GetAngle();
    if (p == im.syncedPosition && a == im.syncedAngle) return;
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(a)) {
        // Forces or a bounce beyond what floats hold: the body stops where it last was
        // rather than carrying NaN into the scene and the next step.
        static int reported = 0;
        if (reported++ < 10)
            Log::Error("physics: \"" + rb.gameObject()->Path() +
                       "\" went out of range; stopped where it was");
        b->SetTransform(im.syncedPosition, im.syncedAngle);
        b->SetLinearVelocity({0, 0});
        b->SetAngularVelocity(0);
        return;
    }
    Transform& t = rb.transform();
    if (p != im.syncedPosition) t.SetPosition({p.x, p.y, im.worldZ});
    if (a != im.syncedAngle) {
        im.syncedRotation =
            (Quaternion::AngleAxis((a - im.syncedAngle) * kRad2Deg, {0, 0, 1}) * im.syncedRotation)
                .Normalized();
        t.SetRotation(im.syncedRotation);
    }
    im.syncedPosition = p;
    im.syncedAngle = a;
    // Our own write is not a teleport, for the body or for the colliders riding on it.
    im.stamp.Record(t);
    for (auto* c : im.colliders)
        if (c->impl().stamp.recorded()) c->impl().stamp.Record(c->transform());
}
