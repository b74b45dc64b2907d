// Failure card.
#include "play/FailureCard.h"

#include "platform/core/scene.h"
#include "platform/render/graphics.h"

SUNRISE_DEFINE_TYPE(
    FailureCard, Behaviour,
    .Field("message", &FailureCard::message).Field("picture", &FailureCard::picture))

using CAUSE = GameMaster::FAIL_CAUSE;

std::string FailureCard::Line(CAUSE cause) {
    switch (cause) {
        case CAUSE::BOMB:
            return "A bomb went off and\nburnt the sun out.";
        case CAUSE::SCISSORS:
            return "Scissors cut the rope\nand the sun fell.";
        case CAUSE::ENEMY:
            return "A night spirit\ncaught the sun.";
        case CAUSE::BOMB_LOST:
            return "A bomb fell out\nof the night.";
        default:
            return "The sun slipped back\ninto the night.";
    }
}

std::string FailureCard::PictureOf(CAUSE cause) {
    switch (cause) {
        case CAUSE::BOMB:
            return "Sprites/Fail/fail_bomb";
        case CAUSE::SCISSORS:
            return "Sprites/Fail/fail_scissors";
        case CAUSE::ENEMY:
            return "Sprites/Fail/fail_enemy";
        case CAUSE::BOMB_LOST:
            return "Sprites/Fail/fail_bomb_lost";
        default:
            return "Sprites/Fail/fail_fell";
    }
}

void FailureCard::OnEnable() { filled_ = false; }

// Checked each frame the card shows: a second failure in the same run keeps the first cause,
// and a card shown again after a restart tells the new one.
void FailureCard::Update() {
    auto* gm = FindObjectOfType<GameMaster>();
    if (!gm) return;
    if (filled_ && gm->failCause == shown_) return;
    shown_ = gm->failCause;
    filled_ = true;
    Fill();
}

void FailureCard::Fill() {
    if (message) message->text = Line(shown_);
    if (picture) picture->sprite = Sprites::Load(PictureOf(shown_));
}
