// Retry offer.
#include "ads/MovieRetryButton.h"

#include <cmath>
#include <string>

#include "ads/MovieRewardController.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "play/GameMaster.h"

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
    mrc->PlayMovie();
}

void MovieRetryButton::PlayMovieExecute() {
    if (auto* gm = FindObjectOfType<GameMaster>()) gm->Initialize();
    NoThanks();
}
