// Day bar.
#include "play/Daybar.h"

#include "platform/core/scene.h"
#include "play/BallController.h"

SUNRISE_DEFINE_TYPE(Daybar, Behaviour,
                    .Field("daybar", &Daybar::daybar)
                        .Field("goal", &Daybar::goal)
                        .Field("stagelange", &Daybar::stagelange)
                        .Field("nowlange", &Daybar::nowlange)
                        .Field("player", &Daybar::player))

void Daybar::Start() {
    if (auto* first = FindObjectOfType<BallController>())
        player = Ref<GameObject>(first->gameObject());
}

void Daybar::Update() {
    // A sun the villain throws in is made after the bar's start; take it up once it exists.
    if (!player) player = Ref<GameObject>(FindWithTag("Ball"));
    if (!player || !goal) return;
    stagelange = goal->transform().position().y;
    nowlange = stagelange - player->transform().position().y;
    // A goal at y 0 leaves the bar as it is rather than filling it with a non-number.
    if (stagelange == 0) return;
    if (daybar) daybar->SetValue(1 - nowlange / stagelange);
}
