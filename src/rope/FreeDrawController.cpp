// Free-draw start anchors.
#include "rope/FreeDrawController.h"

#include "platform/ui/ui.h"
#include "rope/RopeStroke.h"
#include "stage/PlayedStage.h"

SUNRISE_DEFINE_TYPE(FreeDrawController, Behaviour,
                    .Field("ropePoint", &FreeDrawController::ropePoint))

void FreeDrawController::Start() {
    gm = PlayedStage::OfLoadedStage();
    SetEnabled(gm && gm->mode() == StageMode::FREE_DRAW);
}

void FreeDrawController::Update() {
    if (!gm || gm->status() != StageStatus::START || !RopeStroke::Now().pressed) return;
    // A press on a button of the screen (sound, vibration, pause...) is not a rope.
    if (UI::PressWentToUI()) return;
    Instantiate(ropePoint, RopeStroke::World(RopeStroke::Now().position), Quaternion::Identity());
}
