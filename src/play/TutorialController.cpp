// Stage-1 hints.
#include "play/TutorialController.h"

#include "platform/scene.h"
#include "platform/time.h"
#include "play/GameMaster.h"

SUNRISE_DEFINE_TYPE(TutorialController, Behaviour,
                    .Field("intervalTimer", &TutorialController::intervalTimer)
                        .Field("intervel", &TutorialController::intervel)
                        .Field("tutorialObjs", &TutorialController::tutorialObjs)
                        .Field("tutorialNo", &TutorialController::tutorialNo)
                        .Field("preTutorialNo", &TutorialController::preTutorialNo))

void TutorialController::ShowAll(bool shown) {
    for (auto& hint : tutorialObjs)
        if (hint) hint->SetActive(shown);
}

void TutorialController::Start() {
    ShowAll(false);
    if (GameMaster::stageNo != 1) {
        Destroy(gameObject());
        return;
    }
    gm = Ref<GameMaster>(FindObjectOfType<GameMaster>());
    tutorialNo = -1;
    preTutorialNo = -1;
}

void TutorialController::Update() {
    if (!gm) return;
    if (gm->status != GameMaster::STATUS::READY) {
        tutorialNo = -1;
        ShowAll(false);
        return;
    }
    auto n = static_cast<int32_t>(tutorialObjs.size());
    if (tutorialNo != preTutorialNo) {
        if (tutorialNo == 0) {
            ShowAll(true);
        } else {
            ShowAll(false);
            if (tutorialNo >= 1 && tutorialNo <= n) {
                auto& hint = tutorialObjs[static_cast<size_t>(tutorialNo - 1)];
                if (hint) hint->SetActive(true);
            }
        }
        preTutorialNo = tutorialNo;
    }
    intervalTimer += Time::deltaTime();
    if (intervalTimer > intervel) {
        tutorialNo += 1;
        intervalTimer = 0;
    }
    if (tutorialNo > n + 3) tutorialNo = 0;
}
