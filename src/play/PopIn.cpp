// Card entrance.
#include "play/PopIn.h"

#include <algorithm>

#include "platform/time.h"
#include "platform/ui.h"

SUNRISE_DEFINE_TYPE(PopIn, Behaviour,
                    .Field("duration", &PopIn::duration)
                        .Field("fromScale", &PopIn::fromScale)
                        .Field("overshoot", &PopIn::overshoot)
                        .Field("delay", &PopIn::delay))

float PopIn::ScaleAt(float t) const {
    if (duration <= 0 || t >= duration) return 1;
    if (t <= 0) return fromScale;
    // Ease out with a back swing: past 1 near the end, then settling on 1.
    float u = t / duration - 1;
    float eased = 1 + u * u * ((overshoot + 1) * u + overshoot);
    return fromScale + (1 - fromScale) * eased;
}

void PopIn::OnEnable() {
    t_ = -delay;
    Apply();
}

void PopIn::Update() {
    if (t_ >= duration) return;
    t_ += Time::unscaledDeltaTime();
    Apply();
}

void PopIn::Apply() {
    float s = ScaleAt(t_);
    transform().SetLocalScale({s, s, 1});
    if (auto* group = gameObject()->GetComponent<CanvasGroup>())
        group->alpha = std::clamp(t_ / (duration * 0.5f), 0.0f, 1.0f);
}
