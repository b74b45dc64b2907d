// Stage maker reset.
#include "builder/MakeStageRetry.h"

#include "gimmick/MoveObjectController.h"
#include "platform/core/scene.h"
#include "play/BallController.h"
#include "play/GameMaster.h"
#include "play/StartPipeController.h"
#include "rope/RopeBehavior.h"

SUNRISE_DEFINE_TYPE(
    MakeStageRetry, Behaviour,
    .Field("startBtn", &MakeStageRetry::startBtn).Method("Retry", &MakeStageRetry::Retry))

void MakeStageRetry::Awake() {
    runStarted_ = PlayedStage::Current().Subscribe(StageMoment::RunStarted, [this](int32_t) {
        auto* gm = FindObjectOfType<GameMaster>();
        if (gm && gm->makeStage && gameObject()->activeInHierarchy()) SaveObj();
    });
}

void MakeStageRetry::SaveObj() {
    objs.clear();
    for (auto* g : FindObjectsOfType<MoveObjectController>()) objs.emplace_back(g);
    wins.clear();
    for (auto* w : FindObjectsOfType<StartPipeController>()) wins.emplace_back(w);
}

void MakeStageRetry::Retry() {
    // Before the first trial nothing has moved: there is nothing to put back.
    for (auto& g : objs)
        if (g) g->Initialize();
    for (auto* rope : FindObjectsOfType<RopeBehavior>()) rope->Broken(false);
    for (auto* ball : FindObjectsOfType<BallController>()) Destroy(ball->gameObject());
    if (auto* gm = FindObjectOfType<GameMaster>()) {
        gm->GameOver();
        if (gm->clearPanel) gm->clearPanel->SetActive(false);
        if (gm->failedPanel) gm->failedPanel->SetActive(false);
        if (gm->startPanel) gm->startPanel->SetActive(false);
    }
}
