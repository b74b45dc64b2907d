// Probes: rays and point tests against the colliders, layer masks and gravity.
#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/physics/detail/box2d_values.h"
#include "platform/physics/detail/physics_world.h"
#include "platform/physics/physics.h"

using namespace physics_detail;

namespace {
// Rays are cut to this length, far beyond any stage, so that an infinite distance stays a
// number in Box2D's ray cast.
constexpr float kLongestRay = 1.0e5f;
}  // namespace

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
