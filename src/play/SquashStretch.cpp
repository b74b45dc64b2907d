// Squash and stretch.
#include "play/SquashStretch.h"

#include <algorithm>
#include <cmath>

#include "platform/core/time.h"
#include "play/BallController.h"
#include "play/GameMaster.h"

SUNRISE_DEFINE_TYPE(SquashStretch, Behaviour,
                    .Field("picture", &SquashStretch::picture)
                        .Field("perSpeed", &SquashStretch::perSpeed)
                        .Field("maxAmount", &SquashStretch::maxAmount)
                        .Field("minSpeed", &SquashStretch::minSpeed)
                        .Field("duration", &SquashStretch::duration))

float SquashStretch::AmountAt(float amount, float t) const {
    if (t < 0 || t >= duration || duration <= 0) return 0;
    // A damped swing: flat at once, a smaller stretch past the middle, a fading echo.
    float u = t / duration;
    float swing = Mathf::Cos(u * 2.2f * kPi) * Mathf::Exp(-3.2f * u);
    // Faded to nothing at the end, so the last frame before rest does not jump.
    return amount * swing * (1 - u * u);
}

void SquashStretch::Start() { Find(); }

// Also from a contact: a thrown sun can touch something in the physics step before its
// first frame.
void SquashStretch::Find() {
    if (found_) return;
    found_ = true;
    gm_ = Ref<GameMaster>(FindObjectOfType<GameMaster>());
    bc_ = Ref<BallController>(gameObject()->GetComponent<BallController>());
    if (picture) restScale_ = picture->transform().localScale();
}

bool SquashStretch::StoodDown() const {
    // The clear's spin and the failure's own squash and fade own the picture then.
    if (bc_ && (bc_->status == BallController::STATUS::DEAD || bc_->cantExplode)) return true;
    return gm_ && (gm_->status == GameMaster::STATUS::CLEARED ||
                   gm_->status == GameMaster::STATUS::FAILED);
}

void SquashStretch::OnCollisionEnter2D(const Collision2D& collision) {
    Find();
    if (!picture || collision.contacts.empty() || StoodDown()) return;
    Vector3 c = transform().position();
    Vector2 at{};
    for (Vector2 p : collision.contacts) at = at + p;
    at = at * (1.0f / static_cast<float>(collision.contacts.size()));
    Vector2 n = Vector2{c.x, c.y} - at;
    if (n.Magnitude() < 1e-4f) return;
    n = n.Normalized();
    // Speed of approach along the normal: the other side closing in on this one.
    float closing =
        std::fabs(collision.relativeVelocity.x * n.x + collision.relativeVelocity.y * n.y);
    if (closing < minSpeed) return;
    float amount = std::min(closing * perSpeed, maxAmount);
    // A softer touch during a livelier swing leaves the swing be.
    if (active_ && std::fabs(AmountAt(amount_, t_)) >= amount) return;
    normal_ = n;
    amount_ = amount;
    t_ = 0;
    active_ = true;
    Apply(amount_);
}

void SquashStretch::Update() {
    if (!active_ || !picture) return;
    if (StoodDown()) {
        Rest();
        return;
    }
    t_ += Time::deltaTime();
    if (t_ >= duration) {
        Rest();
        return;
    }
    Apply(AmountAt(amount_, t_));
}

void SquashStretch::Apply(float amount) {
    // The normal in the sun's own frame, which turns with the body.
    float sunAngle = transform().eulerAngles().z;
    float axis = Mathf::Atan2(normal_.y, normal_.x) * kRad2Deg - sunAngle;
    Transform& pic = picture->transform();
    pic.SetLocalRotation(Quaternion::Euler(0, 0, axis));
    // Flatter along the normal, a little wider across it (about the same area).
    pic.SetLocalScale(
        {restScale_.x * (1 - amount), restScale_.y * (1 + 0.8f * amount), restScale_.z});
    Quaternion back = Quaternion::Euler(0, 0, -axis);
    for (int i = 0; i < pic.childCount(); ++i) pic.GetChild(i)->SetLocalRotation(back);
}

void SquashStretch::Rest() {
    active_ = false;
    amount_ = 0;
    t_ = 0;
    Transform& pic = picture->transform();
    pic.SetLocalRotation(Quaternion::Identity());
    pic.SetLocalScale(restScale_);
    for (int i = 0; i < pic.childCount(); ++i)
        pic.GetChild(i)->SetLocalRotation(Quaternion::Identity());
}
