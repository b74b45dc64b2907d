// 2D physics for scene objects: bodies, colliders and trigger areas, contact callbacks and
// probes, stepped at the project's fixed rate by the frame loop.
//
// Units are scene units and seconds; angles and angular velocities are degrees (torques and
// angular impulses act on the body in Box2D's units, kg·unit²/s² and kg·unit²/s).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/reflection.h"

class Rigidbody2D;
struct RigidbodyImpl;  // engine-private state of a body
struct ColliderImpl;   // engine-private state of a collider
struct ColliderShape;  // engine-private shape piece

enum class RigidbodyType2D : int32_t { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class ForceMode2D : int32_t { Force = 0, Impulse = 1 };
enum class CapsuleDirection2D : int32_t { Vertical = 0, Horizontal = 1 };

// A physics body. Colliders on its object and on descendants without a body of their own
// move with it. Writing the object's transform teleports the body (velocity kept); after each
// physics step the body's placement is written back to the transform.
class Rigidbody2D : public Component {
    SUNRISE_TYPE(Rigidbody2D)
  public:
    Rigidbody2D();
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return bodyType_; }
    void SetBodyType(RigidbodyType2D type);
    // A kinematic body is moved only by its velocity and by transform writes; switching keeps
    // the present velocity (set it to zero to hold the body still).
    bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }
    void SetKinematic(bool kinematic) {
        SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
    }

    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool freeze);
    float linearDrag() const { return linearDrag_; }
    void SetLinearDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);

    Vector2 velocity() const;
    void SetVelocity(Vector2 v);
    float angularVelocity() const;  // degrees per second, counter-clockwise
    void SetAngularVelocity(float degreesPerSecond);

    // The body's stepped placement (the transform's, before the body first exists).
    Vector2 position() const;
    float rotation() const;  // degrees
    // From the densities and areas of the attached colliders; 1 for a dynamic body without any.
    float mass() const;

    // Force: applied over the next physics step, then cleared (several calls add up).
    // Impulse: changes the velocity at once by impulse / mass.
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnObjectMoved() override;

    RigidbodyImpl& impl() const { return *impl_; }  // engine use

  private:
    friend class PhysicsWorld;
    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    float gravityScale_ = 1;
    bool freezeRotation_ = false;
    float linearDrag_ = 0;
    float angularDrag_ = 0.05f;
    Vector2 initialVelocity_{};
    float initialAngularVelocity_ = 0;
    std::unique_ptr<RigidbodyImpl> impl_;
};

struct PhysicsMaterial2D {
    float friction = 0.4f;
    float bounciness = 0;
};

// Base of every collider kind. A collider attaches to the nearest body up its object's
// hierarchy; with none it is static. Shapes follow the object's world scale and mirroring.
class Collider2D : public Component {
    SUNRISE_TYPE(Collider2D)
  public:
    Collider2D();
    ~Collider2D() override;

    Vector2 offset() const { return offset_; }
    void SetOffset(Vector2 o) {
        offset_ = o;
        MarkShapeChanged();
    }
    // A trigger area reports entries and exits and pushes nothing.
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool t) {
        isTrigger_ = t;
        MarkShapeChanged();
    }
    float density() const { return density_; }
    void SetDensity(float d) {
        density_ = d;
        MarkShapeChanged();
    }
    float friction() const { return friction_; }
    float bounciness() const { return bounciness_; }
    PhysicsMaterial2D sharedMaterial() const { return {friction_, bounciness_}; }
    void SetSharedMaterial(PhysicsMaterial2D m) {
        friction_ = m.friction;
        bounciness_ = m.bounciness;
        MarkShapeChanged();
    }

    // The body this collider moves with, or nullptr when it is static.
    Rigidbody2D* attachedRigidbody() const;
    // True when the (enabled) collider contains the world point.
    bool OverlapPoint(Vector2 worldPoint) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnObjectMoved() override;

    ColliderImpl& impl() const { return *impl_; }  // engine use
    // Appends this collider's convex pieces, in its local space already multiplied by the
    // world scale magnitudes (sx, sy). Engine use.
    virtual void AppendShapes(std::vector<ColliderShape>& out, float sx, float sy) const = 0;

  protected:
    void MarkShapeChanged();

  private:
    Vector2 offset_{};
    bool isTrigger_ = false;
    float density_ = 1;
    float friction_ = 0.4f;
    float bounciness_ = 0;
    std::unique_ptr<ColliderImpl> impl_;
};

class BoxCollider2D : public Collider2D {
    SUNRISE_TYPE(BoxCollider2D)
  public:
    Vector2 size() const { return size_; }
    void SetSize(Vector2 s) {
        size_ = s;
        MarkShapeChanged();
    }
    void AppendShapes(std::vector<ColliderShape>& out, float sx, float sy) const override;

  private:
    Vector2 size_{1, 1};
};

class CircleCollider2D : public Collider2D {
    SUNRISE_TYPE(CircleCollider2D)
  public:
    float radius() const { return radius_; }
    void SetRadius(float r) {
        radius_ = r;
        MarkShapeChanged();
    }
    void AppendShapes(std::vector<ColliderShape>& out, float sx, float sy) const override;

  private:
    float radius_ = 0.5f;
};

// A box with round ends along `direction`; as wide as it is long it is a circle.
class CapsuleCollider2D : public Collider2D {
    SUNRISE_TYPE(CapsuleCollider2D)
  public:
    Vector2 size() const { return size_; }
    void SetSize(Vector2 s) {
        size_ = s;
        MarkShapeChanged();
    }
    CapsuleDirection2D direction() const { return direction_; }
    void SetDirection(CapsuleDirection2D d) {
        direction_ = d;
        MarkShapeChanged();
    }
    void AppendShapes(std::vector<ColliderShape>& out, float sx, float sy) const override;

  private:
    Vector2 size_{0.5f, 1};
    CapsuleDirection2D direction_ = CapsuleDirection2D::Vertical;
};

// A simple polygon (convex or not, either winding); split into convex pieces internally.
class PolygonCollider2D : public Collider2D {
    SUNRISE_TYPE(PolygonCollider2D)
  public:
    const std::vector<Vector2>& points() const { return points_; }
    void SetPoints(std::vector<Vector2> p) {
        points_ = std::move(p);
        MarkShapeChanged();
    }
    void AppendShapes(std::vector<ColliderShape>& out, float sx, float sy) const override;

  private:
    std::vector<Vector2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

// An open line through `points`, solid from both sides.
class EdgeCollider2D : public Collider2D {
    SUNRISE_TYPE(EdgeCollider2D)
  public:
    const std::vector<Vector2>& points() const { return points_; }
    void SetPoints(std::vector<Vector2> p) {
        points_ = std::move(p);
        MarkShapeChanged();
    }
    void AppendShapes(std::vector<ColliderShape>& out, float sx, float sy) const override;

  private:
    std::vector<Vector2> points_{{-0.5f, 0}, {0.5f, 0}};
};

// A contact report, seen from one side: `otherCollider` is this side's collider, `collider`
// the other one. Pointers are valid during the callback only.
struct Collision2D {
    GameObject* gameObject = nullptr;  // the other body's object, or the other collider's own
    Collider2D* collider = nullptr;
    Collider2D* otherCollider = nullptr;
    Rigidbody2D* rigidbody = nullptr;  // the other body; nullptr for a static collider
    Rigidbody2D* otherRigidbody = nullptr;
    std::vector<Vector2> contacts;  // world points where the touch began; empty on exit
    Vector2 relativeVelocity{};     // other body's velocity minus this side's
    Transform* transform() const { return gameObject ? &gameObject->transform() : nullptr; }
};

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    Transform* transform = nullptr;  // of the hit body's object, or of the collider's own
    Vector2 point{};
    Vector2 normal{};  // zero for a point probe
    float distance = 0;
    float fraction = 0;
    explicit operator bool() const { return collider != nullptr; }
};

namespace Physics2D {
constexpr int32_t AllLayers = ~0;
// Probes pass over this layer unless asked for it: "IgnoreRaycast", layer 2 of the project file.
constexpr int IgnoreRaycastLayer = 2;
constexpr int32_t DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);
constexpr float Infinity = std::numeric_limits<float>::infinity();

// Limits of the physics world.
// At most this many fixed steps run in one frame; the rest of the frame's time is dropped
// (only a time scale above 3 reaches it within World::kMaxFrameTime).
constexpr int MaxStepsPerFrame = 16;
// Projects of up to this many layers filter contacts with Box2D's category bits; a larger
// project looks its collision matrix up for every pair of fixtures, which costs more.
constexpr int FastPathLayers = 16;
// How far the frame is into the next fixed step, 0 to 1, after this frame's physics steps
// (drawn positions are interpolated by it).
float StepFraction();

// Hits are ordered by distance along the ray; colliders at the same distance (every hit of
// a point probe, or rays starting inside several colliders) come newest collider first,
// where "newest" is the order colliders were first enabled. A ray starting inside a collider
// hits it at distance 0. A zero direction is a point probe: the colliders containing
// `origin`. Trigger areas are included; disabled colliders and inactive objects are not.
RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = Infinity,
                     int32_t layerMask = DefaultRaycastLayers);
std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance = Infinity,
                                     int32_t layerMask = DefaultRaycastLayers);
// The colliders containing a world point, in the order above.
Collider2D* OverlapPoint(Vector2 point, int32_t layerMask = DefaultRaycastLayers);
std::vector<Collider2D*> OverlapPointAll(Vector2 point, int32_t layerMask = DefaultRaycastLayers);

// A layer mask from layer names; unknown names are left out.
int32_t GetMask(std::initializer_list<const char*> layerNames);
Vector2 gravity();
}  // namespace Physics2D
