// Engine-private: the Box2D world behind physics.h — body and collider state, the contact
// buffer and the fixed-step loop. Benchmarks and engine sources may include it.
#pragma once

#include <box2d/box2d.h>

#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/world.h"
#include "platform/physics/physics.h"

class PhysicsWorld;

// An object's placement serial when last seen, to notice any write to its placement (its
// own or an ancestor's, or a new parent) without recomputing it.
struct PlacementStamp {
    uint64_t serial = 0;
    bool Matches(const Transform& t) const { return t.placementSerial() == serial; }
    void Record(const Transform& t) { serial = t.placementSerial(); }
    bool recorded() const { return serial != 0; }  // serials start at 1
    void Clear() { serial = 0; }
};

// One convex piece in a collider's (scaled) local space, or later in its body's frame.
struct ColliderShape {
    enum Kind { Circle, Polygon, Edge } kind = Circle;
    std::vector<Vector2> points;  // circle: the centre; edge: two ends
    float radius = 0;
    bool NearlyEquals(const ColliderShape& o) const;
};

struct RigidbodyImpl {
    PhysicsWorld* world = nullptr;
    b2Body* body = nullptr;
    bool registered = false;
    bool active = false;   // between OnEnable and OnDisable
    bool ending = false;   // being disabled or destroyed: its side gets no exit callbacks
    bool dirty = false;    // in the world's list of bodies the next sync looks at
    bool pending = false;  // in the world's list of bodies with forces kept for later
    uint64_t serial = 0;   // order of first enabling: the order bodies are synced in
    PlacementStamp stamp;
    // The placement given to Box2D at the last sync, to write back only real movement.
    b2Vec2 syncedPosition{0, 0};
    float syncedAngle = 0;  // radians
    Quaternion syncedRotation;
    float worldZ = 0;
    Vector2 pendingForce{};
    float pendingTorque = 0;
    Vector2 pendingImpulse{};
    float pendingAngularImpulse = 0;
    std::vector<Collider2D*> colliders;  // attached to this body
};

struct ColliderImpl {
    PhysicsWorld* world = nullptr;
    bool registered = false;
    bool active = false;
    bool ending = false;
    bool shapeChanged = true;
    bool dirty = false;   // in the world's list of colliders the next sync looks at
    uint64_t serial = 0;  // order of first enabling: the sync order; newer colliders probe first
    Rigidbody2D* attached = nullptr;
    b2Body* ownBody = nullptr;  // static holder when no body is attached
    std::vector<b2Fixture*> fixtures;
    std::vector<ColliderShape> built;  // in the body's frame, as the fixtures were made
    PlacementStamp stamp;
    int layer = 0;
    bool builtTrigger = false;
};

class PhysicsWorld : public EngineSystem, b2ContactListener, b2ContactFilter {
  public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    const char* name() const override { return "physics"; }
    void OnPhysicsStep(float scaledDeltaTime) override;

    static PhysicsWorld* Current();

    // Brings Box2D up to date with the scene: creates pending bodies and fixtures, follows
    // transform writes, rescales, re-parenting and layer changes.
    void Sync();
    // One fixed step (sync, Box2D step, write-back); contacts stay buffered.
    void Step();
    // Delivers the buffered contact callbacks.
    void DeliverEvents();

    b2World& box2d() { return *world_; }
    float fixedTimestep() const { return fixedStep_; }
    double accumulator() const { return accumulator_; }

    // Component hooks.
    // Something the next sync must look at: the object moved or changed layer, the shape
    // or material changed, the body or collider was enabled, or its body is still to come.
    void MarkDirty(Rigidbody2D& rb);
    void MarkDirty(Collider2D& c);
    // Forces or impulses kept until the body can take them.
    void MarkPending(Rigidbody2D& rb);
    void EnableBody(Rigidbody2D& rb);
    void DisableBody(Rigidbody2D& rb, bool destroying);
    void EnableCollider(Collider2D& c);
    void DisableCollider(Collider2D& c, bool destroying);
    void ChangeBodyType(Rigidbody2D& rb);

    std::vector<RaycastHit2D> Probe(Vector2 origin, Vector2 direction, float distance, int32_t mask,
                                    bool firstOnly);

  private:
    struct PairFlags {
        bool entered = false;    // the enter callback went out
        bool cancelled = false;  // ended before its enter was delivered
    };
    struct PairKey {
        const Collider2D* a;
        const Collider2D* b;
        bool operator==(const PairKey&) const = default;
    };
    struct PairKeyHash {
        size_t operator()(const PairKey& k) const {
            return std::hash<const void*>()(k.a) * 31u ^ std::hash<const void*>()(k.b);
        }
    };
    struct Pair {
        Collider2D* a = nullptr;
        Collider2D* b = nullptr;
        int count = 0;  // Box2D contacts touching between the two colliders' fixtures
        bool trigger = false;
        bool suspended = false;  // fixtures rebuilt; ends only if not touching after the next step
        std::shared_ptr<PairFlags> flags;
    };
    struct Event {
        bool enter;
        bool trigger;
        Ref<Collider2D> a, b;
        Ref<Rigidbody2D> rbA, rbB;
        std::vector<Vector2> points;
        Vector2 velocityA, velocityB;
        std::shared_ptr<PairFlags> flags;
    };
    enum class EndMode { Step, Suspend, Now };

    // b2ContactListener / b2ContactFilter
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    b2Filter FilterFor(int layer) const;

    void CreateBody(Rigidbody2D& rb);
    void SyncBody(Rigidbody2D& rb);
    // False when the collider's body is still to be made: it is looked at again next sync.
    bool SyncCollider(Collider2D& c, bool structureChanged);
    void SyncEverything();
    void SyncDirty();
    void ApplyAllPending();
    void DestroyFixtures(Collider2D& c, EndMode mode);
    void BuildFixtures(Collider2D& c, b2Body* body, std::vector<ColliderShape>&& shapes);
    std::vector<ColliderShape> ShapesInBodyFrame(const Collider2D& c,
                                                 const b2Transform& bodyXf) const;
    void WriteBack(Rigidbody2D& rb);
    void ResolveSuspended();
    void FlushImmediate();
    void ApplyPending(Rigidbody2D& rb);
    void WakeAround(b2Fixture* f);
    void EndPairsOf(const Collider2D& c);
    void Deliver(const Event& e);
    void DeliverSide(const Event& e, bool sideA);
    Event MakeEvent(const Pair& p, bool enter, b2Contact* contact) const;
    static PairKey KeyOf(const Collider2D* x, const Collider2D* y) {
        return x < y ? PairKey{x, y} : PairKey{y, x};
    }

    World& engine_;
    std::unique_ptr<b2World> world_;
    float fixedStep_;
    double accumulator_ = 0;
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Collider2D*> colliders_;
    // What changed since the last sync, so that a step looks at those alone while the scene's
    // structure stays as it was (any structure change looks at everything, as it may
    // re-attach colliders to other bodies). Synced in first-enabling order, as a walk over
    // every body and collider would, so that Box2D sees the same calls in the same order.
    std::vector<Rigidbody2D*> dirtyBodies_;
    std::vector<Collider2D*> dirtyColliders_;
    std::vector<Rigidbody2D*> pendingBodies_;
    uint64_t nextSerial_ = 1;
    uint64_t nextBodySerial_ = 1;
    unsigned structureSeen_ = ~0u;
    EndMode endMode_ = EndMode::Step;
    std::unordered_map<PairKey, Pair, PairKeyHash> pairs_;
    std::vector<PairKey> suspended_;
    std::deque<Event> events_;
    std::vector<Event>
        immediate_;  // exits of disabled or destroyed colliders, sent once Box2D returns
    int syncDepth_ = 0;
    uint16 layerMasks_[16] = {};  // per layer: the layers it collides with
    bool delivering_ = false;
};
