// On the sun: moves one eye part by the sun's velocity, so the sun looks where it flies, up
// while the stage waits to start and down once it fails.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"

class GameMaster;
class BallController;

class Eye3Controller : public Behaviour {
    SUNRISE_TYPE(Eye3Controller)
  public:
    Ref<GameObject> eye;
    Ref<GameMaster> gm;
    float x = 0, y = 0;
    Ref<BallController> bc;

    // Eye offset for one velocity component.
    static float Offset(float velocity);

    void Start() override;
    void Update() override;

  private:
    void Place(Vector3 offset);
};
