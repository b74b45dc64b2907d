// The candle count: a process-wide cache of the stored "Candle" value. Callers re-read
// before every change, so the cache never goes stale across scenes:
//   pickup:            IncrementCandleCount(); SaveCandleCount();
//   reward / spending: PlusCandleCount(n); SaveCandleCount(); GetCandleCount();
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"

class CandleManager : public Behaviour {
    SUNRISE_TYPE(CandleManager)
  public:
    static int CandleCount;

    // CandleCount <- stored "Candle" (0 when absent).
    static int GetCandleCount();
    // CandleCount <- stored "Candle" + 1; not stored until SaveCandleCount.
    static void IncrementCandleCount();
    // CandleCount <- stored "Candle" + count (count may be negative; callers that spend
    // check the count first); not stored until SaveCandleCount.
    static void PlusCandleCount(int count);
    // Stores CandleCount and writes the store out at once. The change made since the last
    // Increment/Plus read is added to the value stored now, in one transaction, so candles
    // another copy of the game stored meanwhile are kept; CandleCount becomes the result.
    static void SaveCandleCount();
};
