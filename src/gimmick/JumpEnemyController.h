// The jumping enemy: notices the sun within its reach and jumps (an animation of its
// template) while the sun stays near.
#pragma once

#include "gimmick/MoveObjectController.h"
#include "platform/animation/animation.h"

class JumpEnemyController : public MoveObjectController {
    SUNRISE_TYPE(JumpEnemyController)
  public:
    Ref<GameObject> player;
    Ref<Animator> anim;

    void Start() override;
    // Neither moves by the movement numbers nor can be dragged.
    void Update() override;
    // 6 units, or 6 times its own x scale when that is above 1.
    float Reach() const;
};
