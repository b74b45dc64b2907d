// The cannon's muzzle: a trigger area that takes in the sun once per initialisation of its
// cannon and holds it at the muzzle's origin, turning with the barrel.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"
#include "platform/physics/physics.h"

class CannonController;

class CannonCollider : public Behaviour {
    SUNRISE_TYPE(CannonCollider)
  public:
    Ref<CannonController> cc;
    bool usedCannon = false;

    void Start() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    void SetUsedCannon(bool b);
};
