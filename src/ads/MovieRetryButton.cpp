// Retry offer.
#include "ads/MovieRetryButton.h"

#include <cmath>
#include <string>

#include "ads/MovieRewardController.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "play/GameMaster.h"
#include "play/Reload.h"

SUNRISE_DEFINE_TYPE(MovieRetryButton, Behaviour,
                    .Field("noThanksBtn", &MovieRetryButton::noThanksBtn)
                        .Field("buttons", &MovieRetryButton::buttons)
                        .Field("countDown", &MovieRetryButton::countDown)
                        .Field("disableTime", &MovieRetryButton::disableTime)
                        .Method("PlayMovie", &MovieRetryButton::PlayMovie)
                        .Method("NoThanks", &MovieRetryButton::NoThanks))

void MovieRetryButton::Start() {
    for (auto& b : buttons)
        if (b) b->SetActive(false);
    mrc = FindObjectOfType<MovieRewardController>();
}

void MovieRetryButton::Update() {
    timer += Time::deltaTime();
    if (countDown)
        countDown->text = std::to_string(static_cast<int>(std::floor(disableTime - timer)));
    if (timer >= disableTime) NoThanks();
}

void MovieRetryButton::NoThanks() {
    if (noThanksBtn) noThanksBtn->SetActive(false);
    gameObject()->SetActive(false);
    if (countDown) countDown->text = "";
    for (auto& b : buttons)
        if (b) b->SetActive(true);
}

void MovieRetryButton::PlayMovie() {
    if (!mrc) mrc = FindObjectOfType<MovieRewardController>();
    if (!mrc) return;
    Ref<MovieRetryButton> self(this);
    mrc->rewardExecute = [self] {
        if (self) self->PlayMovieExecute();
    };
    // A video closed before its reward leaves the player on the failure card, its own
    // controls back, rather than on an offer whose count-down ran out under the video.
    mrc->failedRewardExecute = [self] {
        if (self) self->NoThanks();
    };
    mrc->PlayMovie();
}

// The stage controller's Initialize resets the gimmicks and begins the run, but makes no
// sun, and the failed one is gone: the restart puts one back first.
void MovieRetryButton::PlayMovieExecute() {
    if (auto* reload = FindObjectOfType<Reload>()) reload->RestartRun();
    if (auto* gm = FindObjectOfType<GameMaster>()) gm->Initialize();
    NoThanks();
}
