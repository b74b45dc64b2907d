// Candle count under the stored key "Candle".
#include "progress/CandleManager.h"

#include "platform/settings.h"
#include "progress/Const.h"

SUNRISE_DEFINE_TYPE(CandleManager, Behaviour, )

int CandleManager::CandleCount = 0;

int CandleManager::GetCandleCount() {
    CandleCount = Settings::GetInt(Const::prefCandleCount, 0);
    return CandleCount;
}

void CandleManager::IncrementCandleCount() {
    CandleCount = Settings::GetInt(Const::prefCandleCount, 0) + 1;
}

void CandleManager::PlusCandleCount(int count) {
    CandleCount = Settings::GetInt(Const::prefCandleCount, 0) + count;
}

void CandleManager::SaveCandleCount() {
    Settings::SetInt(Const::prefCandleCount, CandleCount);
    // The one immediate write-out the game asks for: candles are what the player spends.
    Settings::Save();
}
