// The stage builder as the stage controller and the start card see it: it sits on the stage
// controller's object and turns the record of the stage being played into scene objects.
#pragma once

#include <cstdint>

#include "stage/StageType.h"

class StageBuilder {
  public:
    virtual ~StageBuilder() = default;
    // Builds stage `stageNo` from its record. False when there is no record: the player
    // is sent to the stage-select map and nothing is built.
    virtual bool CreateGimmick(int32_t stageNo) = 0;
    // The kind of the stage last built (shown on the start card).
    StageType builtType = StageType::NORMAL;
};
