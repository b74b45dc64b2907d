// The bouncing wall: a gimmick whose physics material throws the sun back; it rings and
// flashes ("Bound") on every hit, and reports its shape number for the stage capture.
#pragma once

#include "gimmick/MoveObjectController.h"
#include "platform/animation.h"
#include "platform/physics.h"

class BoundWallController : public MoveObjectController {
    SUNRISE_TYPE(BoundWallController)
public:
    Ref<Animator> anim;
    float BoundShapePattern = -1;

    void Start() override;
    void OnCollisionEnter2D(const Collision2D& collision) override;

    Routine bound();
};
