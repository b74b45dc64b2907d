// View nudge.
#include "feedback/CameraNudge.h"

#include <algorithm>
#include <cmath>

#include "platform/core/time.h"
#include "platform/render/camera.h"

SUNRISE_DEFINE_TYPE(
    CameraNudge, Behaviour,
    .Field("distance", &CameraNudge::distance).Field("duration", &CameraNudge::duration))

void CameraNudge::Blast(Vector3 from, float strength) {
    Camera* cam = Camera::main();
    auto* nudge = cam ? cam->gameObject()->GetComponent<CameraNudge>() : nullptr;
    if (!nudge || !nudge->isActiveAndEnabled()) return;
    Vector3 c = cam->transform().position();
    Vector2 away{c.x - from.x, c.y - from.y};
    // A blast at the middle of the view jolts it down, as if the ground shook.
    nudge->Kick(away.Magnitude() > 1e-3f ? away.Normalized() : Vector2{0, -1}, strength);
}

float CameraNudge::SwingAt(float t) const {
    if (t < 0 || duration <= 0 || t >= duration) return 0;
    float u = t / duration;
    // Out fast, one smaller swing back, settled: a sine under a falling envelope.
    return Mathf::Sin(u * 2.5f * kPi) * (1 - u) * (1 - u);
}

void CameraNudge::Kick(Vector2 direction, float strength) {
    strength = std::clamp(strength, 0.0f, 1.0f);
    float left = 1 - t_ / duration;
    if (active_ && strength <= strength_ * left * left) return;
    dir_ = direction;
    strength_ = strength;
    t_ = 0;
    active_ = true;
}

Vector2 CameraNudge::offset() const {
    Camera* cam = gameObject()->GetComponent<Camera>();
    return cam ? cam->viewOffset : Vector2{};
}

void CameraNudge::Update() {
    if (!active_) return;
    t_ += Time::deltaTime();
    if (t_ >= duration) {
        active_ = false;
        strength_ = 0;
        Show({0, 0});
        return;
    }
    Show(dir_ * (distance * strength_ * SwingAt(t_)));
}

void CameraNudge::OnDisable() {
    active_ = false;
    Show({0, 0});
}

void CameraNudge::Show(Vector2 offset) {
    if (auto* cam = gameObject()->GetComponent<Camera>()) cam->viewOffset = offset;
}
