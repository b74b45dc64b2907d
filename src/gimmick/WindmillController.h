// The windmill: spins all the time once initialised, mirrored by its holder for the other
// direction, and hums while something leans on it for more than half a second.
#pragma once

#include <cstdint>

#include "gimmick/MoveObjectController.h"

class WindmillController : public MoveObjectController {
    SUNRISE_TYPE(WindmillController)
  public:
    enum class ROTATE_DIRECT : int32_t { LEFT = 0, RIGHT = 1 };

    // Degrees per sixtieth of a second.
    float rotateSpeed = 0;
    ROTATE_DIRECT rotateDirect = ROTATE_DIRECT::LEFT;
    Vector3 rotate;
    bool isTouch = false;
    bool isPlaySe = false;
    float touchTime = 0;
    bool willStopSe = false;
    float willStopSeTime = 0;

    void Start() override;
    void Initialize() override;
    void Update() override;
    void OnCollisionEnter2D(const Collision2D& collision) override;
    void OnCollisionExit2D(const Collision2D& collision) override;
};
