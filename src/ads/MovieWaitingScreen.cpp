// Rewarded-video waiting screen.
#include "ads/MovieWaitingScreen.h"

#include "platform/core/scene.h"

void MovieWaitingScreen::Open() {
    waiting = true;
    timeLeft = kTimeOut;
    if (screen) return;
    screen = Instantiate(TemplateRef("MovieLoadingCanvas"));
    if (!screen) return;
    if (Transform* t = screen->transform().Find("FailedPanel")) failedPanel = t->gameObject();
    if (failedPanel) failedPanel->SetActive(false);
}

bool MovieWaitingScreen::CountDown(float dt) {
    timeLeft -= dt;
    return timeLeft < 0;
}

void MovieWaitingScreen::Close() {
    if (screen) Destroy(screen);
    screen = {};
}

void MovieWaitingScreen::ShowFailure() {
    waiting = false;
    if (failedPanel) failedPanel->SetActive(true);
}
