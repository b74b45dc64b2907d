// The clear card's candle line: the candles lit on the way through this stage, as "+N" by a
// candle, shown when the card comes up; a stage cleared without lighting any shows none.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"
#include "platform/ui/ui.h"

class ClearCandles : public Behaviour {
    SUNRISE_TYPE(ClearCandles)
  public:
    Ref<Text> countText;

    void Start() override;
};
