// Breakable walls.
#include "gimmick/BreakWallController.h"

#include "platform/core/log.h"
#include "platform/render/graphics.h"

SUNRISE_DEFINE_TYPE(BreakWallController, MoveObjectController,
                    .Field("HP", &BreakWallController::HP)
                        .Field("hitnow", &BreakWallController::hitnow)
                        .Field("breakEffect", &BreakWallController::breakEffect)
                        .Method("setHP", &BreakWallController::setHP)
                        .Method("hitInterval", &BreakWallController::hitInterval))

namespace {
constexpr Color Rgba(int r, int g, int b, int a) {
    return {float(r) / 255.f, float(g) / 255.f, float(b) / 255.f, float(a) / 255.f};
}
}  // namespace

void BreakWallController::Start() { MoveObjectController::Start(); }

void BreakWallController::Update() {
    MoveObjectController::Update();
    Renderer* look = gameObject()->GetComponentInChildren<Renderer>();
    Color c;
    switch (HP) {
        case 3:
            c = Rgba(255, 255, 255, 255);
            break;
        case 2:
            c = Rgba(150, 0, 0, 150);
            break;
        case 1:
            c = Rgba(50, 0, 0, 100);
            break;
        case 0:
            c = Rgba(0, 0, 0, 0);
            break;
        default:
            return;
    }
    if (look) look->materialColor = c;
    if (HP == 0) gameObject()->SetActive(false);
}

void BreakWallController::OnCollisionEnter2D(const Collision2D& collision) {
    GameObject* other = collision.gameObject;
    if (!other) return;
    Log::Info(other->name);
    if (!other->CompareTag("Ball") || hitnow) return;
    StartRoutine(hitInterval());
    for (Vector2 p : collision.contacts)
        if (GameObject* fx = Instantiate(breakEffect, Vector3{p.x, p.y, 0}, Quaternion::Identity()))
            Destroy(fx, 1.0f);
    hitnow = true;
    HP -= 1;
}

void BreakWallController::setHP() {
    HP = 3;
    hitnow = false;
}

Routine BreakWallController::hitInterval() {
    co_await Wait(0.5f);
    hitnow = false;
}
