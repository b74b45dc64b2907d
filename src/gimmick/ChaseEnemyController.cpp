// Chasing enemy.
#include "gimmick/ChaseEnemyController.h"

#include <cmath>

#include "gimmick/Reach.h"
#include "gimmick/ThrownObject.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"

SUNRISE_DEFINE_TYPE(ChaseEnemyController, MoveObjectController,
                    .Field("player", &ChaseEnemyController::player)
                        .Field("bc", &ChaseEnemyController::bc)
                        .Field("prev", &ChaseEnemyController::prev)
                        .Field("anim", &ChaseEnemyController::anim))

void ChaseEnemyController::Start() {
    player = Ref<GameObject>(FindWithTag("Ball"));
    bc = Ref<ThrownObject>(player ? player->GetComponent<ThrownObject>() : nullptr);
    prev = transform().position().xy();
    MoveObjectController::Start();
}

void ChaseEnemyController::SetVelocity(Vector2 v) {
    if (auto* rb = gameObject()->GetComponent<Rigidbody2D>()) rb->SetVelocity(v);
}

void ChaseEnemyController::Update() {
    // Without a ball it waits for the checkpoint restart to hand it one.
    if (!player || !bc) return;
    if (bc->status == ThrownObject::STATUS::DEAD) {
        if (anim) anim->SetBool("Eat", true);
        SetVelocity({0, 0});
        return;
    }
    Vector2 ball = player->transform().position().xy();
    if (WithinReach(ball, transform().position().xy(), 5)) {
        if (anim) anim->SetBool("Noticed", true);
        ChaseStep(ball);
    } else {
        if (anim) anim->SetBool("Noticed", false);
        SetVelocity({0, 0});
    }
}

void ChaseEnemyController::ChaseStep(Vector2 ball) {
    Vector2 at = transform().position().xy();
    SetVelocity((ball - at).Normalized() * 1.9f);
    Vector2 d = at - prev;
    // Its y axis points where it has moved since the last step; tiny moves keep the facing.
    if (d.Magnitude() > 0.01f)
        transform().SetEulerAngles({0, 0, Mathf::Atan2(d.y, d.x) * 57.29578f - 90});
    prev = at;
}
