// The collision child of a rope: solid or passable for the ball by stage mode, notices
// overlaps with other ropes, and breaks the rope when the ball or scissors touch it.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"
#include "platform/physics/physics.h"

class PlayedStage;
class RopeBehavior;

class RopeCollisionController : public Behaviour {
    SUNRISE_TYPE(RopeCollisionController)
  public:
    bool isHit = false;
    Ref<RopeBehavior> ropeBehavior;
    PlayedStage* gm = nullptr;
    Ref<Rigidbody2D> rb2d;
    Vector3 offsetVec{0, 0.16f, 0};
    // Looked up once: every placed rope sets its layer each frame.
    int solidLayer = 0;
    int passableLayer = 0;

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    void OnCollisionEnter2D(const Collision2D& collision) override;
    void OnCollisionExit2D(const Collision2D& collision) override;
};
