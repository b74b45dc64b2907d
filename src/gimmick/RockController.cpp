// Rocks.
#include "gimmick/RockController.h"

#include "feedback/SeManager.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

SUNRISE_DEFINE_TYPE(RockController, MoveObjectController,
                    .Field("RockPattern", &RockController::RockPattern)
                        .Field("RotateSpeed", &RockController::RotateSpeed)
                        .Field("angle", &RockController::angle))

void RockController::Start() {
    MoveObjectController::Start();
    int32_t design = DigitsOf(gameObject()->name);
    if (design < 0)
        Log::Error("rock \"" + gameObject()->name + "\" has no design number in its name");
    else
        RockPattern = float(design);
    // The spin starts from the quaternion's z component taken as degrees: a rock placed at
    // 90 degrees starts near 0.7, not at 90. Stages were laid out with this start.
    angle = transform().rotation().z;
}

void RockController::Update() {
    MoveObjectController::Update();
    if (RotateSpeed == 0) return;
    angle += RotateSpeed;  // per frame, not per second
    transform().SetRotation(Quaternion::Euler(0, 0, angle));
}

void RockController::OnCollisionEnter2D(const Collision2D& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("Ball")) return;
    if (auto* se = FindObjectOfType<SeManager>()) se->playCollide();
}
