// Button sounds.
#include "shell/BtnController.h"

#include "feedback/SeManager.h"
#include "platform/core/scene.h"

SUNRISE_DEFINE_TYPE(
    BtnController, Behaviour,
    .Method("click", &BtnController::click).Method("StartButton", &BtnController::StartButton))

void BtnController::click() {
    if (auto* se = FindObjectOfType<SeManager>()) se->playButton();
}

void BtnController::StartButton() {
    if (auto* se = FindObjectOfType<SeManager>()) se->playFall();
}
