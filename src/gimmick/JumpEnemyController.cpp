// Jumping enemy.
#include "gimmick/JumpEnemyController.h"

#include "gimmick/Reach.h"
#include "platform/core/scene.h"

SUNRISE_DEFINE_TYPE(
    JumpEnemyController, MoveObjectController,
    .Field("player", &JumpEnemyController::player).Field("anim", &JumpEnemyController::anim))

void JumpEnemyController::Start() {
    player = Ref<GameObject>(FindWithTag("Ball"));
    MoveObjectController::Start();
}

float JumpEnemyController::Reach() const {
    float sx = transform().localScale().x;
    return sx > 1 ? sx * 6 : 6;
}

void JumpEnemyController::Update() {
    if (!player) {
        player = Ref<GameObject>(FindWithTag("Ball"));
        return;
    }
    if (!anim) return;
    if (WithinReach(player->transform().position().xy(), transform().position().xy(), Reach())) {
        anim->SetBool("Notice", true);
        anim->SetBool("Jumping", true);
    } else {
        anim->SetBool("Jumping", false);
    }
}
