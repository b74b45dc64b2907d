// Card entrance.
#include "play/PopIn.h"

#include <algorithm>

#include "platform/core/time.h"
#include "platform/ui/ui.h"

SUNRISE_DEFINE_TYPE(PopIn, Behaviour,
                    .Field("duration", &PopIn::duration)
                        .Field("fromScale", &PopIn::fromScale)
                        .Field("overshoot", &PopIn::overshoot)
                        .Field("delay", &PopIn::delay)
                        .Field("leaveDuration", &PopIn::leaveDuration)
                        .Field("leaveScale", &PopIn::leaveScale))

float PopIn::ScaleAt(float t) const {
    if (duration <= 0 || t >= duration) return 1;
    if (t <= 0) return fromScale;
    // Ease out with a back swing: past 1 near the end, then settling on 1.
    float u = t / duration - 1;
    float eased = 1 + u * u * ((overshoot + 1) * u + overshoot);
    return fromScale + (1 - fromScale) * eased;
}

// Out is an ease-in: slow at first, then gone, so the card clears the view quickly.
float PopIn::LeaveScaleAt(float t) const {
    if (leaveDuration <= 0 || t >= leaveDuration) return leaveScale;
    float u = std::max(t, 0.0f) / leaveDuration;
    return 1 + (leaveScale - 1) * u * u;
}

float PopIn::LeaveAlphaAt(float t) const {
    if (leaveDuration <= 0 || t >= leaveDuration) return 0;
    float u = std::max(t, 0.0f) / leaveDuration;
    return 1 - u * u;
}

void PopIn::OnEnable() {
    t_ = -delay;
    Apply();
}

void PopIn::OnDisable() { EndLeaving(); }

void PopIn::Update() {
    if (leaving_) {
        leaveT_ += Time::unscaledDeltaTime();
        float s = LeaveScaleAt(leaveT_);
        transform().SetLocalScale({s, s, 1});
        if (auto* group = gameObject()->GetComponent<CanvasGroup>())
            group->alpha = LeaveAlphaAt(leaveT_);
        if (leaveT_ >= leaveDuration) {
            GameObject* panel = hideWhenGone_ ? hideWhenGone_.get() : gameObject();
            EndLeaving();
            t_ = duration;
            Apply();  // left at rest for the next time its panel is shown
            panel->SetActive(false);
        }
        return;
    }
    if (t_ >= duration) return;
    t_ += Time::unscaledDeltaTime();
    Apply();
}

void PopIn::Leave(GameObject* panel) {
    if (leaving_ || !gameObject()->activeInHierarchy()) return;
    if (leaveDuration <= 0) {
        (panel ? panel : gameObject())->SetActive(false);
        return;
    }
    leaving_ = true;
    leaveT_ = 0;
    hideWhenGone_ = Ref<GameObject>(panel);
    if (auto* group = gameObject()->GetComponent<CanvasGroup>()) {
        groupBlocked_ = group->blocksRaycasts;
        groupInteractable_ = group->interactable;
        group->blocksRaycasts = false;
        group->interactable = false;
    }
}

void PopIn::Stay() {
    if (!leaving_) return;
    EndLeaving();
    t_ = duration;  // fully in, no second entrance
    Apply();
}

// The card is left as it was before leaving, for the next time its panel is shown.
void PopIn::EndLeaving() {
    if (!leaving_) return;
    leaving_ = false;
    hideWhenGone_.reset();
    if (auto* group = gameObject()->GetComponent<CanvasGroup>()) {
        group->blocksRaycasts = groupBlocked_;
        group->interactable = groupInteractable_;
    }
}

void PopIn::Apply() {
    float s = ScaleAt(t_);
    transform().SetLocalScale({s, s, 1});
    if (auto* group = gameObject()->GetComponent<CanvasGroup>())
        group->alpha = std::clamp(t_ / (duration * 0.5f), 0.0f, 1.0f);
}
