// Blue fire.
#include "gimmick/FireController.h"

#include "stage/PlayedStage.h"

SUNRISE_DEFINE_TYPE(FireController, MoveObjectController, )

void FireController::Start() {
    MoveObjectController::Start();
    spRenderer = Ref<SpriteRenderer>(gameObject()->GetComponent<SpriteRenderer>());
}

void FireController::Update() {
    MoveObjectController::Update();
    if (gm && gm->status() == StageStatus::START && spRenderer) spRenderer->color.a = 0;
}
