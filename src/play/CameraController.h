// On the main camera: climbs with the ball and never comes down; follows it sideways.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"

class CameraController : public Behaviour {
    SUNRISE_TYPE(CameraController)
  public:
    Ref<GameObject> target;

    void Update() override;
    void setposition(Vector3 position);
};
