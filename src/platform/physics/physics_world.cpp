// The physics world: the fixed-step loop and the bodies and colliders it keeps, from
// enabling to destruction.
#include "platform/physics/detail/physics_world.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/physics/detail/box2d_values.h"
#include "platform/physics/physics.h"

using namespace physics_detail;

namespace {
PhysicsWorld* g_physics = nullptr;

// Box2D stops at 8 velocity / 3 position iterations in every sample and we see no reason to
// differ; changing them changes every stage's feel.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
}  // namespace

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
        rb->FollowObject(false);
        im.dirty = im.pending = false;
        im.body = nullptr;
        im.world = nullptr;
        im.registered = false;
        im.colliders.clear();
    }
    for (auto* c : colliders_) {
        auto& im = c->impl();
        c->FollowObject(false);
        im.dirty = false;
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

void PhysicsWorld::EnableBody(Rigidbody2D& rb) {
    auto& im = rb.impl();
    im.world = this;
    if (!im.registered) {
        im.registered = true;
        im.serial = nextBodySerial_++;
        bodies_.push_back(&rb);
        rb.FollowObject(true);
    }
    im.active = true;
    if (im.body) {
        im.body->SetEnabled(true);
        im.stamp.Clear();  // it may have been moved while disabled
    }
    MarkDirty(rb);
    MarkPending(rb);  // forces given before it was enabled
}

namespace {
template <class T>
void Unlist(std::vector<T*>& list, T* item, bool& listed) {
    if (!listed) return;
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
    listed = false;
}
}  // namespace

void PhysicsWorld::MarkDirty(Rigidbody2D& rb) {
    auto& im = rb.impl();
    if (im.dirty) return;
    im.dirty = true;
    dirtyBodies_.push_back(&rb);
}

void PhysicsWorld::MarkPending(Rigidbody2D& rb) {
    auto& im = rb.impl();
    if (im.pending) return;
    im.pending = true;
    pendingBodies_.push_back(&rb);
}

void PhysicsWorld::MarkDirty(Collider2D& c) {
    auto& im = c.impl();
    if (im.dirty) return;
    im.dirty = true;
    dirtyColliders_.push_back(&c);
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
                MarkDirty(*c);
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
        Unlist(dirtyBodies_, &rb, im.dirty);
        Unlist(pendingBodies_, &rb, im.pending);
        rb.FollowObject(false);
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
        c.FollowObject(true);
    }
    im.active = true;
    im.shapeChanged = true;
    MarkDirty(c);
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
        Unlist(dirtyColliders_, &c, im.dirty);
        c.FollowObject(false);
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
