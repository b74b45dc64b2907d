// End-of-stage beats.
#include "play/StageMoments.h"

#include <algorithm>
#include <cmath>

#include "feedback/SeManager.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"

SUNRISE_DEFINE_TYPE(
    StageMoments, Behaviour,
    .Field("clearBurst", &StageMoments::clearBurst).Field("hud", &StageMoments::hud))

namespace {
using STATUS = GameMaster::STATUS;
float EaseOut(float u) { return 1 - (1 - u) * (1 - u); }
}  // namespace

void StageMoments::Start() {
    gm_ = Ref<GameMaster>(FindObjectOfType<GameMaster>());
    if (gm_) last_ = gm_->status;
}

void StageMoments::Update() {
    if (!gm_ || gm_->status == last_) return;
    STATUS now = gm_->status;
    bool fromPause = last_ == STATUS::PAUSE;
    last_ = now;
    if (fromPause) return;
    Ref<GameObject> sun(FindWithTag("Ball"));
    if (now == STATUS::CLEARED) {
        if (sun && !clearBurst.empty()) {
            GameObject* burst =
                Instantiate(clearBurst, sun->transform().position(), Quaternion::Identity());
            if (burst) Destroy(burst, 2.5f);
        }
        if (sun) StartRoutine(Flourish(sun));
        if (hud) StartRoutine(HudAway());
    } else if (now == STATUS::FAILED && sun && gm_->failCause != GameMaster::FAIL_CAUSE::BOMB) {
        // (A blast has its own bang; the sun goes up with it rather than landing.)
        StartRoutine(PeekBack(sun));
    }
}

// Two turns of the sun's face, fast at first, as it rises out of the goal.
Routine StageMoments::Flourish(Ref<GameObject> sun) {
    Transform* face = sun ? sun->transform().Find("Sprite") : nullptr;
    if (!face) co_return;
    Ref<GameObject> faceObj(face->gameObject());
    const float length = 1.1f;
    for (float t = 0; t < length; t += Time::deltaTime()) {
        if (!faceObj) co_return;
        faceObj->transform().SetLocalEulerAngles({0, 0, -720 * EaseOut(t / length)});
        co_await NextFrame();
    }
    if (faceObj) faceObj->transform().SetLocalEulerAngles({0, 0, 0});
}

Routine StageMoments::HudAway() {
    auto* group = hud->GetComponent<CanvasGroup>();
    if (!group) group = hud->AddComponent<CanvasGroup>();
    Ref<GameObject> owner(hud);
    for (float t = 0; t < 0.3f; t += Time::unscaledDeltaTime()) {
        if (!owner) co_return;
        group->alpha = 1 - t / 0.3f;
        co_await NextFrame();
    }
    if (owner) group->alpha = 0;
}

// A sun that fell out of the bottom of the view rises back into it, so its failure (the
// tears, the squash and fade) is seen and not only heard.
Routine StageMoments::PeekBack(Ref<GameObject> sun) {
    Camera* cam = Camera::main();
    if (!cam || !sun) co_return;
    float bottom = cam->transform().position().y - cam->orthographicSize;
    Vector3 from = sun->transform().position();
    if (from.y > bottom + 0.3f) {
        if (auto* se = FindObjectOfType<SeManager>()) se->playCollide();
        co_return;
    }
    Vector3 to{std::clamp(from.x, -3.6f, 3.6f), bottom + 0.95f, from.z};
    const float rise = 0.35f;
    for (float t = 0; t < rise; t += Time::deltaTime()) {
        if (!sun) co_return;
        sun->transform().SetPosition(Lerp(from, to, EaseOut(t / rise)));
        co_await NextFrame();
    }
    if (!sun) co_return;
    sun->transform().SetPosition(to);
    if (auto* se = FindObjectOfType<SeManager>()) se->playCollide();
}
