// Night pieces fading with the night.
#include "play/MorningFade.h"

#include <algorithm>

#include "play/BackgroundController.h"
#include "play/GameMaster.h"

SUNRISE_DEFINE_TYPE(MorningFade, Behaviour, )

void MorningFade::Start() {
    gm = Ref<GameMaster>(FindObjectOfType<GameMaster>());
    backdrop = Ref<BackgroundController>(FindObjectOfType<BackgroundController>());
    for (SpriteRenderer* r : gameObject()->GetComponentsInChildren<SpriteRenderer>(true))
        pieces_.push_back({Ref<SpriteRenderer>(r), r->color.a});
}

void MorningFade::Update() {
    if (!gm || !backdrop || gm->status != GameMaster::STATUS::CLEARED) return;
    // The night picture's own opacity: the pieces go exactly as the night goes.
    float night = std::clamp(backdrop->alpha, 0.f, 1.f);
    for (auto& p : pieces_)
        if (p.renderer) p.renderer->color.a = p.alpha * night;
}
