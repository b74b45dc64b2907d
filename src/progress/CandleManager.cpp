// Candle count under the stored key "Candle".
#include "progress/CandleManager.h"

#include "platform/storage/settings.h"
#include "progress/Const.h"

SUNRISE_DEFINE_TYPE(CandleManager, Behaviour, )

int CandleManager::CandleCount = 0;

namespace {
// The stored count the last Increment/Plus started from: CandleCount minus it is the change
// still to be stored.
int readBase = 0;
}  // namespace

int CandleManager::GetCandleCount() {
    CandleCount = Settings::GetInt(Const::prefCandleCount, 0);
    return CandleCount;
}

void CandleManager::IncrementCandleCount() {
    readBase = Settings::GetInt(Const::prefCandleCount, 0);
    CandleCount = readBase + 1;
}

void CandleManager::PlusCandleCount(int count) {
    readBase = Settings::GetInt(Const::prefCandleCount, 0);
    CandleCount = readBase + count;
}

void CandleManager::SaveCandleCount() {
    int change = CandleCount - readBase;
    readBase = CandleCount;
    Settings::Atomically([change] {
        int now = Settings::GetInt(Const::prefCandleCount, 0) + change;
        Settings::SetInt(Const::prefCandleCount, now);
        CandleCount = now;
        readBase = now;
        return true;
    });
    // The one immediate write-out the game asks for: candles are what the player spends.
    Settings::Save();
}
