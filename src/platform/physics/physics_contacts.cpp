// Contacts: Box2D's begin and end reports paired per two colliders, filtered by layer,
// buffered during the step and delivered to the behaviours of both sides.
#include "platform/physics/detail/box2d_values.h"
#include "platform/physics/detail/physics_world.h"
#include "platform/physics/physics.h"

using namespace physics_detail;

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
