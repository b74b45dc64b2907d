// The eyeball enemy: its eye follows the sun round a circle below its centre; after a
// failure the eye creeps back up to the centre's height.
#pragma once

#include "gimmick/MoveObjectController.h"
#include "platform/animation/animation.h"

class ThrownObject;

class medamaController : public MoveObjectController {
    SUNRISE_TYPE(medamaController)
  public:
    Ref<GameObject> eye;
    float x = 0, y = 0;
    Ref<ThrownObject> bc;
    Ref<Animator> anim;
    float bx = 0, by = 0;

    void Start() override;
    // The eye, then the base movement and drag.
    void Update() override;

  private:
    bool Failed() const;
    void PlaceEye();
};
