// Checkpoints.
#include "play/CheckpointController.h"

#include "platform/physics/physics.h"
#include "play/Reload.h"
#include "stage/PlayedStage.h"

SUNRISE_DEFINE_TYPE(CheckpointController, MoveObjectController,
                    .Field("smoke", &CheckpointController::smoke)
                        .Field("thisCheckpointUsed", &CheckpointController::thisCheckpointUsed))

void CheckpointController::OnCollisionEnter2D(const Collision2D& collision) {
    Reached(collision.gameObject);
}

void CheckpointController::OnTriggerEnter2D(Collider2D& other) { Reached(other.gameObject()); }

void CheckpointController::Reached(GameObject* other) {
    if (!other || !other->CompareTag("Ball") || thisCheckpointUsed) return;
    PlayedStage::Current().restartPoint = Ref<GameObject>(gameObject());
    if (smoke) smoke->SetActive(true);
    thisCheckpointUsed = true;
}
