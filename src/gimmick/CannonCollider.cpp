// Cannon muzzle.
#include "gimmick/CannonCollider.h"

#include "gimmick/CannonController.h"

SUNRISE_DEFINE_TYPE(CannonCollider, Behaviour,
                    .Field("cc", &CannonCollider::cc)
                        .Field("usedCannon", &CannonCollider::usedCannon)
                        .Method("SetUsedCannon", &CannonCollider::SetUsedCannon))

void CannonCollider::Start() {
    if (cc) cc->SetCC(this);
}

void CannonCollider::OnTriggerEnter2D(Collider2D& other) {
    GameObject* entering = other.gameObject();
    if (!entering || !entering->CompareTag("Ball") || usedCannon) return;
    Rigidbody2D* body = other.attachedRigidbody();
    if (cc) cc->SetBall(body);
    GameObject* ball = body ? body->gameObject() : entering;
    ball->transform().SetParent(&transform(), true);
    ball->transform().SetLocalPosition({0, 0, 0});
    if (auto* area = gameObject()->GetComponent<Collider2D>()) area->SetEnabled(false);
    usedCannon = true;
}

void CannonCollider::SetUsedCannon(bool b) { usedCannon = b; }
