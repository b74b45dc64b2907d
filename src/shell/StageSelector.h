// The stage-select map: world pages of numbered stage buttons. Declared here so that the
// stage kind STAGE_TYPE has its home; the map's behaviour is built with the map itself.
#pragma once

#include <cstdint>

#include "platform/behaviour.h"
#include "platform/reflection.h"

class StageSelector : public Behaviour {
    SUNRISE_TYPE(StageSelector)
public:
    // Kind of a stage; stored as a 32-bit integer in stage records.
    enum class STAGE_TYPE : int32_t { NORMAL = 0, CANDLE = 1, BOSS = 2 };
};
