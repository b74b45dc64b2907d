// Time-bomb countdown.
#include "play/BombController.h"

#include <algorithm>
#include <string>

#include "platform/core/scene.h"
#include "platform/core/time.h"

SUNRISE_DEFINE_TYPE(BombController, Behaviour,
                    .Field("count", &BombController::count)
                        .Field("textmesh", &BombController::textmesh)
                        .Field("pulseObject", &BombController::pulseObject)
                        .Field("seconds", &BombController::seconds)
                        .Field("oldSeconds", &BombController::oldSeconds)
                        .Method("DestroyBomb", &BombController::DestroyBomb))

void BombController::Start() {
    if (pulseObject) pulseObject->SetActive(false);
    seconds = static_cast<float>(count);
    oldSeconds = static_cast<float>(count);
    anim = Ref<Animator>(gameObject()->GetComponent<Animator>());
}

void BombController::Update() {
    if (count == 0) return;
    seconds -= Time::deltaTime();
    // Whole seconds left, truncated toward zero. A frame long enough to jump past zero still
    // lands on 0, so the bomb cannot skip its ending and count on into negative numbers.
    auto now = std::max(static_cast<int32_t>(seconds), 0);
    if (now != static_cast<int32_t>(oldSeconds)) {
        count = now;
        if (textmesh) textmesh->text = std::to_string(count);
        if (count == 0) StartRoutine(DestroyBomb());
    }
    oldSeconds = seconds;
}

Routine BombController::DestroyBomb() {
    if (pulseObject) pulseObject->SetActive(true);
    if (anim) anim->SetTrigger("destroy");
    co_await Wait(1.0f);
    Destroy(gameObject());
}
