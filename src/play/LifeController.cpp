// Bomb-count display.
#include "play/LifeController.h"

#include "platform/ui/ui.h"
#include "play/BombThrower.h"

SUNRISE_DEFINE_TYPE(LifeController, Behaviour,
                    .Field("bombObj", &LifeController::bombObj)
                        .Field("spacing", &LifeController::spacing)
                        .Method("SetBombUI", &LifeController::SetBombUI)
                        .Method("HandleBomb", &LifeController::HandleBomb))

namespace {
GameObject* Child(const Ref<GameObject>& icon, const char* name) {
    if (!icon) return nullptr;
    Transform* t = icon->transform().Find(name);
    return t ? t->gameObject() : nullptr;
}
bool BombShown(const Ref<GameObject>& icon) {
    GameObject* bomb = Child(icon, "Bomb");
    return bomb && bomb->activeSelf();
}
}  // namespace

void LifeController::SetBombUI(int32_t count) {
    for (auto& icon : bombUIs)
        if (icon) Destroy(icon);
    bombUIs.clear();
    for (int32_t i = 0; i < count; ++i) {
        GameObject* icon = Instantiate(bombObj);
        if (!icon) return;
        icon->transform().SetParent(&transform(), false);
        if (auto* rt = icon->GetComponent<RectTransform>())
            rt->SetAnchoredPosition(rt->anchoredPosition + spacing * static_cast<float>(i));
        bombUIs.push_back(Ref<GameObject>(icon));
    }
}

void LifeController::HandleBomb() {
    for (auto it = bombUIs.rbegin(); it != bombUIs.rend(); ++it) {
        if (!BombShown(*it)) continue;
        Child(*it, "Bomb")->SetActive(false);
        if (GameObject* shadow = Child(*it, "Bomb_shadow")) shadow->SetActive(true);
        return;
    }
}

int32_t LifeController::GetLifeCount() const {
    int32_t n = 0;
    for (auto& icon : bombUIs)
        if (BombShown(icon)) ++n;
    return n;
}

void LifeController::ShowThrowersBombs() {
    int32_t bombs = 0;
    bool uncounted = false;
    for (auto* pipe : FindObjectsOfType<BombThrower>()) {
        if (!pipe->ThrowsBombs()) continue;
        if (pipe->BombsToThrow() <= 0)
            uncounted = true;  // 0: no limit, nothing to count down
        else
            bombs += static_cast<int32_t>(pipe->BombsToThrow());
    }
    if (uncounted) bombs = 0;
    SetBombUI(bombs);
    gameObject()->SetActive(bombs > 0);
}
