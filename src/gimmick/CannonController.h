// The cannon: swallows the ball at its muzzle, sweeps across its firing arc at 60 degrees
// a second and shoots the ball out along its barrel; it takes no other ball until it is
// initialised again.
#pragma once

#include <cstdint>

#include "gimmick/MoveObjectController.h"
#include "platform/physics/physics.h"

class CannonCollider;

class CannonController : public MoveObjectController {
    SUNRISE_TYPE(CannonController)
  public:
    enum class ROTATE_DIRECT : int32_t { LEFT = 0, RIGHT = 1 };

    // Half the firing arc in degrees (0 to 180).
    float tilt = 0;
    float power = 2300;
    bool inBall = false;
    Ref<Rigidbody2D> ballRgd;
    bool isShot = false;
    ROTATE_DIRECT rotateDirect = ROTATE_DIRECT::LEFT;
    Vector3 rotate;
    int32_t dir = 1;
    float baseGravity = 0;
    Ref<CannonCollider> cc;

    void Start() override;
    void Initialize() override;
    void Update() override;

    void SetBall(Rigidbody2D* rgd);
    void Shoot();
    void SetCC(CannonCollider* c);
};
