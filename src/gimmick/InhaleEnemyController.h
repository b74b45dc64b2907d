// The inhaling enemy: pulls the sun towards itself, a fixed step each frame, while the sun
// is inside its reach.
#pragma once

#include "gimmick/MoveObjectController.h"
#include "platform/animation/animation.h"

class InhaleEnemyController : public MoveObjectController {
    SUNRISE_TYPE(InhaleEnemyController)
  public:
    Ref<GameObject> player;
    Ref<Animator> anim;
    bool inhale = false;

    void Start() override;
    // Neither moves by the movement numbers nor can be dragged.
    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    void OnTriggerExit2D(Collider2D& other) override;

  private:
    void SetInhale(Collider2D& other, bool on);
};
