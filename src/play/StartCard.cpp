// Start card.
#include "play/StartCard.h"

#include "platform/core/scene.h"
#include "platform/render/graphics.h"
#include "play/GameMaster.h"
#include "stage/StageBuilder.h"

SUNRISE_DEFINE_TYPE(
    StartCard, Behaviour,
    .Field("typeText", &StartCard::typeText).Field("typeIcon", &StartCard::typeIcon))

using STAGE_TYPE = StageType;

std::string StartCard::Caption(STAGE_TYPE type) {
    switch (type) {
        case STAGE_TYPE::CANDLE:
            return "Candle stage";
        case STAGE_TYPE::BOSS:
            return "Boss stage";
        default:
            return "Night stage";
    }
}

std::string StartCard::IconOf(STAGE_TYPE type) {
    switch (type) {
        case STAGE_TYPE::CANDLE:
            return "Sprites/UI/icon_candle";
        case STAGE_TYPE::BOSS:
            return "Sprites/Villain/villain";
        default:
            return "Sprites/Backdrop/moon";
    }
}

// Filled on the first frame: every Start has run by then, the stage builder's among them.
void StartCard::Update() {
    if (filled_) return;
    filled_ = true;
    STAGE_TYPE type = STAGE_TYPE::NORMAL;
    auto* creator = FindObjectOfType<StageBuilder>();
    if (GameMaster::createStage && creator) type = creator->builtType;
    if (typeText) typeText->text = Caption(type);
    if (typeIcon) typeIcon->sprite = Sprites::Load(IconOf(type));
}
