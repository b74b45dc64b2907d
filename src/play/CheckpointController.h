// A checkpoint: the first time the sun touches it, it becomes the restart point and shows
// its smoke. Moves and is dragged like any gimmick.
#pragma once

#include "gimmick/MoveObjectController.h"

class CheckpointController : public MoveObjectController {
    SUNRISE_TYPE(CheckpointController)
  public:
    Ref<GameObject> smoke;
    bool thisCheckpointUsed = false;

    void OnCollisionEnter2D(const Collision2D& collision) override;
    void OnTriggerEnter2D(Collider2D& other) override;

  private:
    void Reached(GameObject* other);
};
