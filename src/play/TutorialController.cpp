// Stage-1 hints.
#include "play/TutorialController.h"

#include <algorithm>

#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "play/GameMaster.h"
#include "rope/RopeBehavior.h"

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

// After the start the first hint (the hand drawing a rope) stays until the player has placed
// a rope in this run; a failure starts that over, so a player who pressed START at once, or
// whose run was lost, still sees how to draw.
bool TutorialController::KeepsHandHint() {
    if (gm->status == GameMaster::STATUS::FAILED) {
        ropePlaced_ = false;
        strokes_.clear();
    }
    if (gm->status != GameMaster::STATUS::START || tutorialObjs.empty()) return false;
    if (ropePlaced_) return false;
    // A stroke of this run that stopped stretching without breaking was placed; one let go
    // where it cannot stay breaks at once, and ropes of an earlier run never stretch again.
    for (auto* rope : FindObjectsOfType<RopeBehavior>())
        if (rope->isStretching &&
            std::find(strokes_.begin(), strokes_.end(), rope) == strokes_.end())
            strokes_.emplace_back(rope);
    for (auto& stroke : strokes_)
        if (stroke && !stroke->isStretching && !stroke->isBreaking) ropePlaced_ = true;
    std::erase_if(strokes_, [](const Ref<RopeBehavior>& r) { return !r || !r->isStretching; });
    return !ropePlaced_;
}

void TutorialController::Update() {
    if (!gm) return;
    if (gm->status != GameMaster::STATUS::READY) {
        bool hand = KeepsHandHint();
        tutorialNo = -1;
        for (size_t i = 0; i < tutorialObjs.size(); ++i)
            if (tutorialObjs[i] && tutorialObjs[i]->activeSelf() != (hand && i == 0))
                tutorialObjs[i]->SetActive(hand && i == 0);
        return;
    }
    ropePlaced_ = false;
    strokes_.clear();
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
