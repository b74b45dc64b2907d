// The blue fire: seen while the stage is being prepared, fully transparent from the moment
// the run starts.
#pragma once

#include "gimmick/MoveObjectController.h"
#include "platform/physics/physics.h"
#include "platform/render/graphics.h"

class FireController : public MoveObjectController {
    SUNRISE_TYPE(FireController)
  public:
    Ref<SpriteRenderer> spRenderer;

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(Collider2D&) override {}
};
