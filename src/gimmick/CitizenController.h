// A citizen of the night town: idles, cheers, or is blown away by a blast. Until blown
// away it is a kinematic body with its capsule off, so it stands where the scene put it.
#pragma once

#include <string>

#include "platform/animation/animation.h"
#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"
#include "platform/physics/physics.h"

class CitizenController : public Behaviour {
    SUNRISE_TYPE(CitizenController)
  public:
    Ref<Animator> anim;
    Ref<Rigidbody2D> rb;
    Ref<CapsuleCollider2D> col;

    void Start() override;
    void Default();
    void Happy();
    // Blown away from the world point `origin`.
    void Explode(Vector2 origin);
    // For scene events, which pass no points: the blast comes from the object at `path`
    // (an object path or name); an unknown object logs an error and blows nothing.
    void ExplodeFrom(std::string path);

  private:
    Routine Blow(Vector2 impulse, float torque);
};
