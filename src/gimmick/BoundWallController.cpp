// Bouncing walls.
#include "gimmick/BoundWallController.h"

#include <string>

#include "feedback/SeManager.h"
#include "platform/core/log.h"
#include "platform/core/number_format.h"
#include "platform/core/scene.h"

SUNRISE_DEFINE_TYPE(BoundWallController, MoveObjectController,
                    .Field("anim", &BoundWallController::anim)
                        .Field("BoundShapePattern", &BoundWallController::BoundShapePattern)
                        .Field("hitEffectObj", &BoundWallController::hitEffectObj)
                        .Method("bound", &BoundWallController::bound))

void BoundWallController::Start() {
    MoveObjectController::Start();
    const std::string& name = gameObject()->name;
    if (gameObject()->CompareTag("boundWallCircle")) {
        BoundShapePattern = -1;
    } else if (name.size() > 10 && name[10] >= '0' && name[10] <= '9') {
        // "boundWall_" + shape number: only the first digit of the number counts.
        BoundShapePattern = float(name[10] - '0');
    } else {
        Log::Error("bouncing wall \"" + name + "\" has no shape digit at index 10 of its name");
    }
    Log::Info(Format::General(BoundShapePattern));
}

void BoundWallController::OnCollisionEnter2D(const Collision2D& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("Ball")) return;
    if (auto* se = FindObjectOfType<SeManager>()) se->playBounce1();
    if (anim) anim->SetBool("Bound", true);
    StartRoutine(bound());
    // The sun flashes its own contacts with "Gimmick" colliders; a wall with a tag of its own
    // (the round one) flashes them here, so every bounce shows where it hit.
    if (gameObject()->CompareTag("Gimmick")) return;
    for (Vector2 p : collision.contacts)
        if (GameObject* fx =
                Instantiate(hitEffectObj, Vector3{p.x, p.y, 0}, Quaternion::Identity()))
            Destroy(fx, 1.0f);
}

Routine BoundWallController::bound() {
    co_await Wait(0.01f);
    if (anim) anim->SetBool("Bound", false);
}
