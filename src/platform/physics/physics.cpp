// 2D physics on Box2D: the fixed-step loop, scene <-> body synchronisation, contact
// buffering and delivery, and probes.
#include "platform/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/log.h"
#include "platform/physics/detail/physics_world.h"

namespace {
PhysicsWorld* g_physics = nullptr;

// Box2D stops at 8 velocity / 3 position iterations in every sample and we see no reason to
// differ; changing them changes every stage's feel.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// A long hitch (debugger, app switch) must not turn into hundreds of steps at once.
constexpr float kLongestRay = 1.0e5f;

b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
Vector2 FromB2(b2Vec2 v) { return {v.x, v.y}; }

b2BodyType ToB2(RigidbodyType2D t) {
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
float AngleOf(const Quaternion& q) {
    Vector3 x = q * Vector3{1, 0, 0};
    if (x.x * x.x + x.y * x.y > 1e-10f) return Mathf::Atan2(x.y, x.x);
    Vector3 y = q * Vector3{0, 1, 0};
    return Mathf::Atan2(-y.x, y.y);
}

// Box2D leaves a resting body asleep when what it rests on is moved or removed from outside
// a step; wake everything touching `b` so that it falls instead of hanging in the air.
void WakeTouching(b2Body* b) {
    for (b2ContactEdge* ce = b->GetContactList(); ce; ce = ce->next)
        if (ce->other->GetType() != b2_staticBody) ce->other->SetAwake(true);
}

Collider2D* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

float SignedArea(const std::vector<Vector2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) a += Cross(p[i], p[(i + 1) % p.size()]);
    return a / 2;
}

// Shape corners and radii beyond this (a size from a damaged file) overflow Box2D's hull
// and bounds arithmetic, which asserts; such a piece is left out.
constexpr float kLargestShape = 1e6f;
bool WithinShapeLimit(Vector2 p) {
    return std::abs(p.x) <= kLargestShape && std::abs(p.y) <= kLargestShape;
}

// Box2D rejects (asserts on) pieces with near-coincident corners or no area.
bool UsablePolygon(const std::vector<Vector2>& p) {
    if (p.size() < 3 || p.size() > b2_maxPolygonVertices) return false;
    for (Vector2 corner : p)
        if (!WithinShapeLimit(corner)) return false;
    for (size_t i = 0; i < p.size(); ++i)
        for (size_t j = i + 1; j < p.size(); ++j)
            if ((p[i] - p[j]).SqrMagnitude() < b2_linearSlop * b2_linearSlop) return false;
    return std::fabs(SignedArea(p)) > 1e-5f;
}

void AddPolygon(std::vector<ColliderShape>& out, std::vector<Vector2> pts) {
    if (!UsablePolygon(pts)) return;
    ColliderShape s;
    s.kind = ColliderShape::Polygon;
    s.points = std::move(pts);
    out.push_back(std::move(s));
}

void AddCircle(std::vector<ColliderShape>& out, Vector2 centre, float radius) {
    if (!(radius >= 1e-4f && radius <= kLargestShape) || !WithinShapeLimit(centre)) return;
    ColliderShape s;
    s.kind = ColliderShape::Circle;
    s.points = {centre};
    s.radius = radius;
    out.push_back(std::move(s));
}

void AddBox(std::vector<ColliderShape>& out, Vector2 centre, Vector2 half) {
    AddPolygon(out, {centre + Vector2{-half.x, -half.y}, centre + Vector2{half.x, -half.y},
                     centre + Vector2{half.x, half.y}, centre + Vector2{-half.x, half.y}});
}

bool IsConvexCcw(const std::vector<Vector2>& p) {
    for (size_t i = 0; i < p.size(); ++i) {
        Vector2 a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
        if (Cross(b - a, c - b) < 0) return false;
    }
    return true;
}

bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
}

// Splits a simple polygon (counter-clockwise) into triangles by ear clipping.
void Triangulate(std::vector<ColliderShape>& out, const std::vector<Vector2>& poly) {
    std::vector<Vector2> p = poly;
    while (p.size() > 3) {
        bool clipped = false;
        for (size_t i = 0; i < p.size() && !clipped; ++i) {
            size_t ip = (i + p.size() - 1) % p.size(), in = (i + 1) % p.size();
            Vector2 a = p[ip], b = p[i], c = p[in];
            if (Cross(b - a, c - b) <= 0) continue;  // reflex or flat corner
            bool empty = true;
            for (size_t k = 0; k < p.size() && empty; ++k)
                if (k != ip && k != i && k != in && InTriangle(p[k], a, b, c)) empty = false;
            if (!empty) continue;
            AddPolygon(out, {a, b, c});
            p.erase(p.begin() + static_cast<long>(i));
            clipped = true;
        }
        if (!clipped) {
            Log::Error("PolygonCollider2D: the outline crosses itself; part of it is left out");
            return;
        }
    }
    AddPolygon(out, p);
}
}  // namespace

// ---------------------------------------------------------------- helpers

bool ColliderShape::NearlyEquals(const ColliderShape& o) const {
    if (kind != o.kind || points.size() != o.points.size() || std::fabs(radius - o.radius) > 1e-5f)
        return false;
    for (size_t i = 0; i < points.size(); ++i)
        if ((points[i] - o.points[i]).SqrMagnitude() > 1e-10f) return false;
    return true;
}

// ---------------------------------------------------------------- collider shapes

void BoxCollider2D::AppendShapes(std::vector<ColliderShape>& out, float sx, float sy) const {
    AddBox(out, {offset().x * sx, offset().y * sy},
           {std::fabs(size_.x * sx) / 2, std::fabs(size_.y * sy) / 2});
}

void CircleCollider2D::AppendShapes(std::vector<ColliderShape>& out, float sx, float sy) const {
    AddCircle(out, {offset().x * sx, offset().y * sy}, std::fabs(radius_) * std::max(sx, sy));
}

void CapsuleCollider2D::AppendShapes(std::vector<ColliderShape>& out, float sx, float sy) const {
    Vector2 c{offset().x * sx, offset().y * sy};
    float w = std::fabs(size_.x * sx), h = std::fabs(size_.y * sy);
    bool vertical = direction_ == CapsuleDirection2D::Vertical;
    float across = vertical ? w : h, along = vertical ? h : w;
    float r = across / 2;
    if (along <= across) {  // no straight part left
        AddCircle(out, c, r);
        return;
    }
    float straight = along / 2 - r;
    Vector2 axis = vertical ? Vector2{0, 1} : Vector2{1, 0};
    AddBox(out, c, vertical ? Vector2{r, straight} : Vector2{straight, r});
    AddCircle(out, c + axis * straight, r);
    AddCircle(out, c - axis * straight, r);
}

void PolygonCollider2D::AppendShapes(std::vector<ColliderShape>& out, float sx, float sy) const {
    std::vector<Vector2> p;
    for (Vector2 v : points_) {
        Vector2 q{(v.x + offset().x) * sx, (v.y + offset().y) * sy};
        if (p.empty() || (q - p.back()).SqrMagnitude() > b2_linearSlop * b2_linearSlop)
            p.push_back(q);
    }
    while (p.size() > 1 && (p.front() - p.back()).SqrMagnitude() <= b2_linearSlop * b2_linearSlop)
        p.pop_back();
    if (p.size() < 3) return;
    if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());
    if (p.size() <= b2_maxPolygonVertices && IsConvexCcw(p))
        AddPolygon(out, p);
    else
        Triangulate(out, p);
}

void EdgeCollider2D::AppendShapes(std::vector<ColliderShape>& out, float sx, float sy) const {
    Vector2 prev{};
    bool have = false;
    for (Vector2 v : points_) {
        Vector2 q{(v.x + offset().x) * sx, (v.y + offset().y) * sy};
        if (!WithinShapeLimit(q)) {  // the outline breaks there
            have = false;
            continue;
        }
        if (have && (q - prev).SqrMagnitude() <= b2_linearSlop * b2_linearSlop) continue;
        if (have) {
            ColliderShape s;
            s.kind = ColliderShape::Edge;
            s.points = {prev, q};
            out.push_back(std::move(s));
        }
        prev = q;
        have = true;
    }
}

// ---------------------------------------------------------------- Rigidbody2D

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
}

// ---------------------------------------------------------------- Collider2D

Collider2D::Collider2D() : impl_(std::make_unique<ColliderImpl>()) {}
Collider2D::~Collider2D() {
    if (impl_->registered && impl_->world) impl_->world->DisableCollider(*this, true);
}

void Collider2D::MarkShapeChanged() { impl_->shapeChanged = true; }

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

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld(World& w)
    : engine_(w),
      world_(std::make_unique<b2World>(ToB2(w.project().gravity))),
      fixedStep_(w.project().fixedTimestep) {
    if (!(fixedStep_ > 0)) {
        Log::Error("project.json: fixedTimestep must be above 0; using 0.02");
        fixedStep_ = 0.02f;
    }
    world_->SetContactListener(this);
    // Box2D's own category/mask test is the cheapest; its 16 bits cover a project of up to
    // FastPathLayers layers. Beyond that the matrix is looked up per pair.
    const auto& m = w.project().collides;
    static_assert(Physics2D::FastPathLayers <= 16, "Box2D category bits are 16");
    if (m.size() <= size_t(Physics2D::FastPathLayers)) {
        for (size_t a = 0; a < m.size(); ++a)
            for (size_t b = 0; b < m[a].size() && b < size_t(Physics2D::FastPathLayers); ++b)
                if (m[a][b]) layerMasks_[a] |= static_cast<uint16>(1u << b);
    } else {
        world_->SetContactFilter(this);
    }
    g_physics = this;
}

PhysicsWorld::~PhysicsWorld() {
    // Anything still registered outlives us (objects never destroyed through the scene):
    // forget the Box2D objects, which go with the b2World.
    for (auto* rb : bodies_) {
        auto& im = rb->impl();
        im.body = nullptr;
        im.world = nullptr;
        im.registered = false;
        im.colliders.clear();
    }
    for (auto* c : colliders_) {
        auto& im = c->impl();
        im.fixtures.clear();
        im.ownBody = nullptr;
        im.attached = nullptr;
        im.world = nullptr;
        im.registered = false;
    }
    world_->SetContactListener(nullptr);
    if (g_physics == this) g_physics = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() { return g_physics; }

float Physics2D::StepFraction() {
    PhysicsWorld* p = PhysicsWorld::Current();
    if (!p) return 1;
    return std::clamp(float(p->accumulator() / p->fixedTimestep()), 0.0f, 1.0f);
}

void PhysicsWorld::OnPhysicsStep(float dt) {
    if (dt > 0) {
        accumulator_ += dt;
        int steps = 0;
        // The epsilon keeps a frame of exactly one step from being lost to rounding.
        while (accumulator_ + 1e-7 >= fixedStep_) {
            if (steps++ == Physics2D::MaxStepsPerFrame) {
                accumulator_ = 0;
                break;
            }
            Step();
            accumulator_ -= fixedStep_;
        }
    }
    DeliverEvents();
}

void PhysicsWorld::Step() {
    Sync();
    world_->Step(fixedStep_, kVelocityIterations, kPositionIterations);
    ResolveSuspended();
    for (auto* rb : bodies_) WriteBack(*rb);
}

void PhysicsWorld::Sync() {
    ++syncDepth_;
    bool structureChanged = engine_.structureVersion() != structureSeen_;
    structureSeen_ = engine_.structureVersion();
    for (size_t i = 0; i < bodies_.size(); ++i)
        if (bodies_[i]->impl().active) SyncBody(*bodies_[i]);
    for (size_t i = 0; i < colliders_.size(); ++i) SyncCollider(*colliders_[i], structureChanged);
    for (size_t i = 0; i < bodies_.size(); ++i) ApplyPending(*bodies_[i]);
    --syncDepth_;
    FlushImmediate();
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

void PhysicsWorld::SyncCollider(Collider2D& c, bool structureChanged) {
    auto& im = c.impl();
    if (!im.active) return;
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
    if (!body) return;  // its body is made in the next sync

    int layer = c.gameObject()->layer();
    if (layer != im.layer) {
        im.layer = layer;
        for (b2Fixture* f : im.fixtures) f->SetFilterData(FilterFor(layer));
    }
    if (!im.shapeChanged && !placementChanged) return;
    auto shapes = ShapesInBodyFrame(c, body->GetTransform());
    im.stamp.Record(t);
    bool same =
        !im.shapeChanged && shapes.size() == im.built.size() && im.builtTrigger == c.isTrigger();
    for (size_t i = 0; same && i < shapes.size(); ++i) same = shapes[i].NearlyEquals(im.built[i]);
    im.shapeChanged = false;
    if (same && !im.fixtures.empty() == !shapes.empty()) return;
    // A rebuilt shape keeps its contacts when it still touches after the next step; a
    // trigger turning solid (or back) is a new kind of contact and ends the old one now.
    DestroyFixtures(c, im.builtTrigger != c.isTrigger() ? EndMode::Now : EndMode::Suspend);
    BuildFixtures(c, body, std::move(shapes));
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

void PhysicsWorld::EnableBody(Rigidbody2D& rb) {
    auto& im = rb.impl();
    im.world = this;
    if (!im.registered) {
        im.registered = true;
        bodies_.push_back(&rb);
    }
    im.active = true;
    if (im.body) {
        im.body->SetEnabled(true);
        im.stamp.Clear();  // it may have been moved while disabled
    }
}

void PhysicsWorld::DisableBody(Rigidbody2D& rb, bool destroying) {
    auto& im = rb.impl();
    im.active = false;
    im.ending = true;
    if (im.body) {
        EndMode prev = endMode_;
        endMode_ = EndMode::Now;
        WakeTouching(im.body);
        if (destroying) {
            for (auto* c : im.colliders) {
                auto& ci = c->impl();
                ci.fixtures.clear();
                ci.built.clear();
                ci.attached = nullptr;
                ci.shapeChanged = true;
            }
            im.colliders.clear();
            world_->DestroyBody(im.body);
            im.body = nullptr;
        } else {
            im.body->SetEnabled(false);
        }
        endMode_ = prev;
    }
    if (destroying) {
        bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), &rb), bodies_.end());
        im.registered = false;
    }
    FlushImmediate();
    im.ending = false;
}

void PhysicsWorld::EnableCollider(Collider2D& c) {
    auto& im = c.impl();
    im.world = this;
    if (!im.registered) {
        im.registered = true;
        im.serial = nextSerial_++;
        colliders_.push_back(&c);
    }
    im.active = true;
    im.shapeChanged = true;
}

void PhysicsWorld::DisableCollider(Collider2D& c, bool destroying) {
    auto& im = c.impl();
    im.active = false;
    im.ending = true;
    DestroyFixtures(c, EndMode::Now);
    EndPairsOf(c);
    if (im.ownBody) {
        world_->DestroyBody(im.ownBody);
        im.ownBody = nullptr;
    }
    if (im.attached) {
        auto& list = im.attached->impl().colliders;
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
        im.attached = nullptr;
    }
    im.stamp.Clear();
    if (destroying) {
        colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &c), colliders_.end());
        im.registered = false;
    }
    FlushImmediate();
    im.ending = false;
}

void PhysicsWorld::ChangeBodyType(Rigidbody2D& rb) {
    auto& im = rb.impl();
    EndMode prev = endMode_;
    endMode_ = EndMode::Suspend;  // touching pairs that survive the switch report nothing
    im.body->SetType(ToB2(rb.bodyType_));
    // SetType only finds the new contacts after the next step; a no-op teleport makes Box2D
    // look before it, so that a pair still touching is seen as one contact.
    im.body->SetTransform(im.body->GetPosition(), im.body->GetAngle());
    endMode_ = prev;
}

// ---------------------------------------------------------------- contacts

PhysicsWorld::Event PhysicsWorld::MakeEvent(const Pair& p, bool enter, b2Contact* contact) const {
    Event e;
    e.enter = enter;
    e.trigger = p.trigger;
    e.a = Ref<Collider2D>(p.a);
    e.b = Ref<Collider2D>(p.b);
    Rigidbody2D* ra = p.a->impl().attached;
    Rigidbody2D* rb = p.b->impl().attached;
    e.rbA = Ref<Rigidbody2D>(ra);
    e.rbB = Ref<Rigidbody2D>(rb);
    e.velocityA = ra && ra->impl().body ? FromB2(ra->impl().body->GetLinearVelocity()) : Vector2{};
    e.velocityB = rb && rb->impl().body ? FromB2(rb->impl().body->GetLinearVelocity()) : Vector2{};
    if (enter && contact && !p.trigger) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        for (int32 i = 0; i < contact->GetManifold()->pointCount; ++i)
            e.points.push_back(FromB2(wm.points[i]));
    }
    e.flags = p.flags;
    return e;
}

void PhysicsWorld::BeginContact(b2Contact* contact) {
    Collider2D* ca = ColliderOf(contact->GetFixtureA());
    Collider2D* cb = ColliderOf(contact->GetFixtureB());
    if (!ca || !cb || ca == cb) return;
    Pair& p = pairs_[KeyOf(ca, cb)];
    if (p.count++ > 0) return;  // another piece of the same two colliders already touches
    if (p.suspended) {          // rebuilt shape touching again: the contact goes on
        p.suspended = false;
        return;
    }
    p.a = ca;
    p.b = cb;
    p.trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    p.flags = std::make_shared<PairFlags>();
    events_.push_back(MakeEvent(p, true, contact));
}

void PhysicsWorld::EndContact(b2Contact* contact) {
    Collider2D* ca = ColliderOf(contact->GetFixtureA());
    Collider2D* cb = ColliderOf(contact->GetFixtureB());
    if (!ca || !cb || ca == cb) return;
    PairKey key = KeyOf(ca, cb);
    auto it = pairs_.find(key);
    if (it == pairs_.end() || --it->second.count > 0) return;
    Pair& p = it->second;
    switch (endMode_) {
        case EndMode::Suspend:
            if (!p.suspended) suspended_.push_back(key);
            p.suspended = true;
            return;
        case EndMode::Step:
            events_.push_back(MakeEvent(p, false, contact));
            break;
        case EndMode::Now:
            if (p.flags->entered)
                immediate_.push_back(MakeEvent(p, false, contact));
            else
                p.flags->cancelled = true;
            break;
    }
    pairs_.erase(it);
}

b2Filter PhysicsWorld::FilterFor(int layer) const {
    b2Filter f;
    if (layer >= 0 && layer < Physics2D::FastPathLayers) {
        f.categoryBits = static_cast<uint16>(1u << layer);
        f.maskBits = layerMasks_[layer];
    }  // with more layers the default all-bits filter stands and ShouldCollide decides
    return f;
}

bool PhysicsWorld::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    Collider2D* ca = ColliderOf(fa);
    Collider2D* cb = ColliderOf(fb);
    if (!ca || !cb) return true;
    const auto& m = engine_.project().collides;
    size_t la = static_cast<size_t>(ca->impl().layer), lb = static_cast<size_t>(cb->impl().layer);
    if (la >= m.size() || lb >= m[la].size()) return true;
    return m[la][lb];
}

void PhysicsWorld::ResolveSuspended() {
    auto keys = std::move(suspended_);
    suspended_.clear();
    for (const auto& k : keys) {
        auto it = pairs_.find(k);
        if (it == pairs_.end() || !it->second.suspended) continue;
        if (it->second.count == 0) {
            events_.push_back(MakeEvent(it->second, false, nullptr));
            pairs_.erase(it);
        }
    }
}

void PhysicsWorld::EndPairsOf(const Collider2D& c) {
    for (size_t i = 0; i < suspended_.size();) {
        const PairKey& k = suspended_[i];
        if (k.a != &c && k.b != &c) {
            ++i;
            continue;
        }
        auto it = pairs_.find(k);
        if (it != pairs_.end() && it->second.suspended) {
            if (it->second.flags->entered)
                immediate_.push_back(MakeEvent(it->second, false, nullptr));
            else
                it->second.flags->cancelled = true;
            pairs_.erase(it);
        }
        suspended_.erase(suspended_.begin() + static_cast<long>(i));
    }
}

void PhysicsWorld::FlushImmediate() {
    if (syncDepth_ > 0) return;
    while (!immediate_.empty()) {
        auto batch = std::move(immediate_);
        immediate_.clear();
        for (auto& e : batch) Deliver(e);
    }
}

void PhysicsWorld::DeliverEvents() {
    if (delivering_) return;  // a callback that steps physics must not re-enter delivery
    delivering_ = true;
    while (!events_.empty()) {
        Event e = std::move(events_.front());
        events_.pop_front();
        Deliver(e);
    }
    delivering_ = false;
}

void PhysicsWorld::Deliver(const Event& e) {
    if (e.enter) {
        if (e.flags->cancelled) return;
        e.flags->entered = true;
    } else if (!e.flags->entered) {
        return;
    }
    DeliverSide(e, true);
    DeliverSide(e, false);
}

void PhysicsWorld::DeliverSide(const Event& e, bool sideA) {
    Collider2D* self = (sideA ? e.a : e.b).get();
    Collider2D* other = (sideA ? e.b : e.a).get();
    if (!self || !other || self->impl().ending) return;
    Rigidbody2D* selfRb = (sideA ? e.rbA : e.rbB).get();
    Rigidbody2D* otherRb = (sideA ? e.rbB : e.rbA).get();
    if (selfRb && selfRb->impl().ending) return;
    Collision2D col;
    if (!e.trigger) {
        col.gameObject = otherRb ? otherRb->gameObject() : other->gameObject();
        col.collider = other;
        col.otherCollider = self;
        col.rigidbody = otherRb;
        col.otherRigidbody = selfRb;
        col.contacts = e.points;
        col.relativeVelocity = sideA ? e.velocityB - e.velocityA : e.velocityA - e.velocityB;
    }
    GameObject* receivers[2] = {self->gameObject(), nullptr};
    if (selfRb && selfRb->gameObject() != receivers[0]) receivers[1] = selfRb->gameObject();
    Ref<Collider2D> otherRef = sideA ? e.b : e.a;
    for (GameObject* o : receivers) {
        if (!o || !o->scene() || !o->activeInHierarchy()) continue;
        auto comps = o->components();  // a callback may add components
        for (auto& c : comps) {
            if (!c->enabled() || !o->activeInHierarchy() || !otherRef) continue;
            if (e.trigger) {
                if (e.enter)
                    c->OnTriggerEnter2D(*other);
                else
                    c->OnTriggerExit2D(*other);
            } else {
                if (e.enter)
                    c->OnCollisionEnter2D(col);
                else
                    c->OnCollisionExit2D(col);
            }
        }
    }
}

// ---------------------------------------------------------------- probes

std::vector<RaycastHit2D> PhysicsWorld::Probe(Vector2 origin, Vector2 direction, float distance,
                                              int32_t mask, bool firstOnly) {
    Sync();
    struct Found {
        Collider2D* c;
        float distance;
        Vector2 point, normal;
    };
    std::vector<Found> found;
    auto accept = [&](b2Fixture* f) -> Collider2D* {
        Collider2D* c = ColliderOf(f);
        if (!c || !c->impl().active || !f->GetBody()->IsEnabled()) return nullptr;
        int layer = c->gameObject()->layer();
        if (layer < 0 || layer > 31 || !(mask & (1u << layer))) return nullptr;
        return c;
    };
    auto add = [&](Collider2D* c, float d, Vector2 p, Vector2 n) {
        for (auto& f : found)
            if (f.c == c) {
                if (d < f.distance) f = {c, d, p, n};
                return;
            }
        found.push_back({c, d, p, n});
    };
    bool isPoint = direction.SqrMagnitude() < 1e-12f;
    Vector2 dir = isPoint ? Vector2{} : direction.Normalized();
    float length = std::isfinite(distance) ? std::min(distance, kLongestRay) : kLongestRay;
    if (length < 0) return {};

    // Probes starting inside a collider hit it at once, as a touch on a shape should.
    struct PointQuery : b2QueryCallback {
        std::function<void(b2Fixture*)> each;
        bool ReportFixture(b2Fixture* f) override {
            each(f);
            return true;
        }
    } pq;
    b2Vec2 o = ToB2(origin);
    pq.each = [&](b2Fixture* f) {
        if (auto* c = accept(f); c && f->TestPoint(o))
            add(c, 0, origin, isPoint ? Vector2{} : -dir);
    };
    b2AABB box;
    box.lowerBound = o - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = o + b2Vec2(1e-4f, 1e-4f);
    world_->QueryAABB(&pq, box);

    if (!isPoint && length > 0) {
        struct RayQuery : b2RayCastCallback {
            std::function<void(b2Fixture*, const b2Vec2&, const b2Vec2&)> each;
            float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float) override {
                each(f, p, n);
                return 1;  // keep going: we want every hit, ordered below
            }
        } rq;
        rq.each = [&](b2Fixture* f, const b2Vec2& p, const b2Vec2& n) {
            if (auto* c = accept(f)) add(c, (FromB2(p) - origin).Magnitude(), FromB2(p), FromB2(n));
        };
        world_->RayCast(&rq, o, ToB2(origin + dir * length));
    }
    std::sort(found.begin(), found.end(), [](const Found& x, const Found& y) {
        if (x.distance != y.distance) return x.distance < y.distance;
        return x.c->impl().serial > y.c->impl().serial;
    });
    if (firstOnly && found.size() > 1) found.resize(1);
    std::vector<RaycastHit2D> hits;
    hits.reserve(found.size());
    for (auto& f : found) {
        RaycastHit2D h;
        h.collider = f.c;
        h.rigidbody = f.c->impl().attached;
        h.transform = h.rigidbody ? &h.rigidbody->transform() : &f.c->transform();
        h.point = f.point;
        h.normal = f.normal;
        h.distance = f.distance;
        h.fraction = length > 0 ? f.distance / length : 0;
        hits.push_back(h);
    }
    return hits;
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance,
                                int32_t layerMask) {
    auto* w = PhysicsWorld::Current();
    if (!w) return {};
    auto hits = w->Probe(origin, direction, distance, layerMask, true);
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                int32_t layerMask) {
    auto* w = PhysicsWorld::Current();
    return w ? w->Probe(origin, direction, distance, layerMask, false)
             : std::vector<RaycastHit2D>{};
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int32_t layerMask) {
    return Raycast(point, {}, 0, layerMask).collider;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, int32_t layerMask) {
    std::vector<Collider2D*> out;
    for (auto& h : RaycastAll(point, {}, 0, layerMask)) out.push_back(h.collider);
    return out;
}

int32_t Physics2D::GetMask(std::initializer_list<const char*> names) {
    uint32_t mask = 0;
    for (const char* n : names) {
        int l = Layers::NameToLayer(n);
        if (l >= 0 && l < 32) mask |= 1u << l;
    }
    return static_cast<int32_t>(mask);
}

Vector2 Physics2D::gravity() {
    if (auto* w = PhysicsWorld::Current()) return FromB2(w->box2d().GetGravity());
    return World::HasCurrent() ? World::Current().project().gravity : Vector2{0, -9.81f};
}

// ---------------------------------------------------------------- registration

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
