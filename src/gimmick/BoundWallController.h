// The bouncing wall: a gimmick whose physics material throws the sun back; it rings and
// flashes ("Bound") on every hit, and reports its shape number for the stage capture.
#pragma once

#include "gimmick/MoveObjectController.h"
#include "platform/animation/animation.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"

class BoundWallController : public MoveObjectController {
    SUNRISE_TYPE(BoundWallController)
  public:
    Ref<Animator> anim;
    float BoundShapePattern = -1;
    // The flash at the contact points, for a wall whose tag the sun does not flash.
    TemplateRef hitEffectObj;

    void Start() override;
    void OnCollisionEnter2D(const Collision2D& collision) override;

    Routine bound();
};
