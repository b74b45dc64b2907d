// The cannon's muzzle: a trigger area that takes in the sun once per initialisation of its
// cannon and holds it at the muzzle's origin, turning with the barrel.
#pragma once

#include "platform/behaviour.h"
#include "platform/physics.h"
#include "platform/reflection.h"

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
