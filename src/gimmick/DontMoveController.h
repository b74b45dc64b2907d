// The plain block: a gimmick that never moves, whatever movement the stage record gave it.
#pragma once

#include "gimmick/MoveObjectController.h"

class DontMoveController : public MoveObjectController {
    SUNRISE_TYPE(DontMoveController)
  public:
    void Start() override;
};
