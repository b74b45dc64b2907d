// Inhaling enemy.
#include "gimmick/InhaleEnemyController.h"

#include "gimmick/ThrownObject.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"

SUNRISE_DEFINE_TYPE(InhaleEnemyController, MoveObjectController,
                    .Field("player", &InhaleEnemyController::player)
                        .Field("anim", &InhaleEnemyController::anim)
                        .Field("inhale", &InhaleEnemyController::inhale))

void InhaleEnemyController::Start() {
    player = Ref<GameObject>(FindWithTag("Ball"));
    MoveObjectController::Start();
}

void InhaleEnemyController::SetInhale(Collider2D& other, bool on) {
    if (!other.gameObject() || !other.gameObject()->CompareTag("Ball")) return;
    if (anim) anim->SetBool("Notice", on);
    inhale = on;
}

void InhaleEnemyController::OnTriggerEnter2D(Collider2D& other) { SetInhale(other, true); }
void InhaleEnemyController::OnTriggerExit2D(Collider2D& other) { SetInhale(other, false); }

void InhaleEnemyController::Update() {
    auto* bc = player ? player->GetComponent<ThrownObject>() : nullptr;
    if (inhale && bc && bc->status != ThrownObject::STATUS::DEAD) {
        // Once per frame, not scaled by time: it keeps adding while the game is paused.
        if (auto* rb = player->GetComponent<Rigidbody2D>()) {
            Vector2 towards =
                (transform().position().xy() - player->transform().position().xy()).Normalized();
            rb->SetVelocity(rb->velocity() + towards * 0.1f);
        }
    } else if (!player) {
        player = Ref<GameObject>(FindWithTag("Ball"));
    }
}
