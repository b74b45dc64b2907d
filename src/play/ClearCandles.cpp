// Clear card's candle line.
#include "play/ClearCandles.h"

#include <string>

#include "platform/core/scene.h"
#include "play/GameMaster.h"

SUNRISE_DEFINE_TYPE(ClearCandles, Behaviour, .Field("countText", &ClearCandles::countText))

void ClearCandles::Start() {
    // The card is shown once per clear, so its first frame is the moment to read the count.
    auto* gm = FindObjectOfType<GameMaster>();
    int32_t lit = gm ? PlayedStage::Current().candlesLit : 0;
    if (countText) countText->text = "+" + std::to_string(lit);
    gameObject()->SetActive(lit > 0);
}
