// Free-draw start anchors.
#include "rope/FreeDrawController.h"

#include "platform/core/input.h"
#include "platform/ui/ui.h"
#include "rope/PointerProbe.h"
#include "stage/PlayedStage.h"

SUNRISE_DEFINE_TYPE(FreeDrawController, Behaviour,
                    .Field("ropePoint", &FreeDrawController::ropePoint))

void FreeDrawController::Start() {
    gm = PlayedStage::OfLoadedStage();
    SetEnabled(gm && gm->mode() == StageMode::FREE_DRAW);
}

void FreeDrawController::Update() {
    if (!gm || gm->status() != StageStatus::START || !Input::GetMouseButtonDown(0)) return;
    // A press on a button of the screen (sound, vibration, pause...) is not a rope.
    if (UI::PressWentToUI()) return;
    Instantiate(ropePoint, PointerProbe::WorldPoint(), Quaternion::Identity());
}
