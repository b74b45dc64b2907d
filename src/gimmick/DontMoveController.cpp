// Plain block.
#include "gimmick/DontMoveController.h"

SUNRISE_DEFINE_TYPE(DontMoveController, MoveObjectController, )

void DontMoveController::Start() {
    MoveObjectController::Start();
    speedX = 0;
    speedY = 0;
    moveX = 0;
    moveY = 0;
}
