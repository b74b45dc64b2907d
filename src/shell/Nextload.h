// Next-stage button of the stage scene: the following stage, skipping candle stages
// already cleared, or the map past the last stage.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"

class Nextload : public Behaviour {
    SUNRISE_TYPE(Nextload)
  public:
    void Load();
};
