// The swing: a board at a fixed slant whose angle the player can change by dragging it
// before play, with the angle shown on a label in its control handle.
#pragma once

#include <cstdint>
#include <string>

#include "gimmick/MoveObjectController.h"
#include "platform/render/graphics.h"

class SwingController : public MoveObjectController {
    SUNRISE_TYPE(SwingController)
  public:
    enum class ROTATE_DIRECT : int32_t { LEFT = 0, RIGHT = 1 };

    // The slant in degrees that Initialize sets.
    float swingSpeed = 0;
    ROTATE_DIRECT rotateDirect = ROTATE_DIRECT::LEFT;
    Vector3 rotate;
    int32_t dir = 1;
    Ref<TextMesh> angleTxt;

    void Start() override;
    void Initialize() override;
    void Update() override;

    // The rotation turning the x axis onto the direction from `basePosition` to
    // `lookTargetPosition`.
    static Quaternion GetLookAt(Vector3 basePosition, Vector3 lookTargetPosition);

    // Label texts for a world z angle in [0, 360): before play, and while dragging (where
    // the angle is read modulo 180).
    static std::string StartLabel(float z);
    static std::string DragLabel(float z);
};
