// Stuck-sun hint.
#include "play/StuckHint.h"

#include <cmath>

#include "platform/core/time.h"
#include "play/GameMaster.h"
#include "rope/RopeBehavior.h"

SUNRISE_DEFINE_TYPE(StuckHint, Behaviour,
                    .Field("control", &StuckHint::control)
                        .Field("restSeconds", &StuckHint::restSeconds)
                        .Field("restDistance", &StuckHint::restDistance)
                        .Field("pulseAmount", &StuckHint::pulseAmount)
                        .Field("pulseRate", &StuckHint::pulseRate))

void StuckHint::Start() {
    gm_ = Ref<GameMaster>(FindObjectOfType<GameMaster>());
    Show(false);
}

void StuckHint::Show(bool shown) {
    if (hinting_ != shown) pulse_ = 0;
    hinting_ = shown;
    if (!control) return;
    if (control->activeSelf() != shown) control->SetActive(shown);
    if (!shown) control->transform().SetLocalScale({1, 1, 1});
}

void StuckHint::Update() {
    if (!gm_) return;
    using STATUS = GameMaster::STATUS;
    if (gm_->status == STATUS::PAUSE) return;  // as it was, under the pause panel
    if (gm_->status != STATUS::START) {
        // Each run counts its own ropes: a failure or a new start begins again.
        if (gm_->status != STATUS::CLEARED) ropeThisRun_ = false;
        still_ = 0;
        Show(false);
        return;
    }
    if (!ropeThisRun_)
        for (auto* rope : FindObjectsOfType<RopeBehavior>())
            ropeThisRun_ = ropeThisRun_ || (!rope->isStretching && !rope->isBreaking);
    GameObject* sun = FindWithTag("Ball");
    if (!sun) {
        still_ = 0;
        Show(false);
        return;
    }
    Vector3 at = sun->transform().position();
    if (sun != sun_.get() || Vector3::Distance(at, restAt_) > restDistance) {
        sun_ = Ref<GameObject>(sun);
        restAt_ = at;
        still_ = 0;
        Show(false);
        return;
    }
    still_ += Time::deltaTime();
    if (still_ < restSeconds || !ropeThisRun_) return;
    Show(true);
    pulse_ += Time::deltaTime();
    float s = 1 + pulseAmount * 0.5f * (1 - std::cos(pulse_ * pulseRate * 6.2831853f));
    if (control) control->transform().SetLocalScale({s, s, 1});
}
