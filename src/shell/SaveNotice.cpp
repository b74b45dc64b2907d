// The not-saved notice.
#include "shell/SaveNotice.h"

#include <algorithm>

#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/storage/settings.h"
#include "platform/ui/ui.h"

SUNRISE_DEFINE_TYPE(SaveNotice, Behaviour,
                    .Field("comeIn", &SaveNotice::comeIn).Field("goOut", &SaveNotice::goOut))

float SaveNotice::ScaleAt(float t) const {
    if (comeIn <= 0 || t >= comeIn) return 1;
    // Ease out with a small back swing, from 90 %.
    float u = std::max(t, 0.f) / comeIn - 1;
    constexpr float kOvershoot = 1.7f;
    return 0.9f + 0.1f * (1 + u * u * ((kOvershoot + 1) * u + kOvershoot));
}

float SaveNotice::AlphaAt(float t) const {
    if (comeIn <= 0) return 1;
    return std::clamp(t / comeIn, 0.f, 1.f);
}

void SaveNotice::Start() { Apply(); }

void SaveNotice::Update() {
    // Real time: the notice comes and goes while the game is paused too.
    float dt = Time::unscaledDeltaTime();
    if (Settings::SavingFails()) {
        t_ = std::min(t_ + dt, comeIn);
    } else {
        t_ -= goOut > 0 ? dt * comeIn / goOut : comeIn;
        if (t_ <= 0) {
            Destroy(gameObject());
            return;
        }
    }
    Apply();
}

void SaveNotice::Apply() {
    Transform* card = transform().Find("Card");
    if (!card) return;
    float s = ScaleAt(t_);
    card->SetLocalScale({s, s, 1});
    if (auto* group = card->gameObject()->GetComponent<CanvasGroup>()) {
        group->alpha = AlphaAt(t_);
        group->blocksRaycasts = false;
    }
}

void SaveNotice::ShowWhileSavingFails() {
    static bool missing = false;  // a template that cannot be loaded is not tried every frame
    if (missing || !Settings::SavingFails() || FindObjectOfType<SaveNotice>()) return;
    if (!SceneManager::GetActiveScene()) return;
    GameObject* o = Instantiate(TemplateRef(kTemplate));
    if (!o) {
        missing = true;
        return;
    }
    DontDestroyOnLoad(o);
}

namespace {
class SaveNoticeSystem final : public EngineSystem {
  public:
    const char* name() const override { return "save notice"; }
    void OnEndOfFrame() override { SaveNotice::ShowWhileSavingFails(); }
};
[[maybe_unused]] const bool kRegistered =
    (World::RegisterSystemFactory(SystemOrder::Notices,
                                  [](World&) { return std::make_unique<SaveNoticeSystem>(); }),
     true);
}  // namespace
