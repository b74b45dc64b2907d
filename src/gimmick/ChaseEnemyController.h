// The chasing enemy: flies after the sun while it is within 5 units, facing where it goes,
// and eats once the sun is dead.
#pragma once

#include "gimmick/MoveObjectController.h"
#include "platform/animation/animation.h"

class ThrownObject;

class ChaseEnemyController : public MoveObjectController {
    SUNRISE_TYPE(ChaseEnemyController)
  public:
    Ref<GameObject> player;
    Ref<ThrownObject> bc;
    Vector2 prev;
    Ref<Animator> anim;

    void Start() override;
    // Neither moves by the movement numbers nor can be dragged.
    void Update() override;

  private:
    void ChaseStep(Vector2 ball);
    void SetVelocity(Vector2 v);
};
