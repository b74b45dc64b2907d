// Rope anchors.
#include "rope/RopeController.h"

#include "platform/core/scene.h"
#include "platform/core/template_parts.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"
#include "rope/RopeBehavior.h"
#include "rope/RopeStroke.h"
#include "stage/PlayedStage.h"

SUNRISE_DEFINE_TYPE(RopeController, Behaviour,
                    .Field("isStartPoint", &RopeController::isStartPoint)
                        .Field("haveRope", &RopeController::haveRope)
                        .Method("Grab", &RopeController::Grab))

void RopeController::FindParts() {
    if (partsFound_) return;
    partsFound_ = true;
    TemplateParts parts(*gameObject());
    touchArea_ = parts.Child("TouchArea");
    used_ = parts.Child("Used");
    free_ = parts.Child("Free");
    start_ = parts.Child("Start");
    freeMark_ = parts.Child("Start/FreeMark");
    parts.Report();
}

void RopeController::Show(const Ref<GameObject>& part, bool shown) {
    if (part) part->SetActive(shown);
}

void RopeController::Grab(bool b) {
    FindParts();
    if (isStartPoint) {
        Show(used_, false);
        Show(free_, false);
        Show(start_, true);
        if (start_) Show(freeMark_, !b);
    } else {
        Show(used_, b);
        Show(free_, !b);
        Show(start_, false);
    }
}

bool RopeController::CheckStretched() const { return !(isStartPoint && !haveRope); }

void RopeController::HoldRopeEnd() {
    haveRope = true;
    Grab(true);
}

void RopeController::ReleaseRopeEnd() {
    haveRope = false;
    Grab(false);
}

void RopeController::RopePlaced() { haveRope = true; }

void RopeController::RopeBroken(bool freeDraw) {
    haveRope = false;
    if (freeDraw) retired = true;
}

void RopeController::StartRope() {
    if (ropeBehavior) ropeBehavior->Broken(false);
    ropeBehavior.reset();
    GameObject* rope = Instantiate(TemplateRef("RopeObject"));
    if (!rope) return;
    ropeBehavior = Ref<RopeBehavior>(rope->GetComponent<RopeBehavior>());
    if (ropeBehavior) ropeBehavior->Initialized(this);
}

// Drawn as it will look from its first frame on, from the frame it is made: a free-draw pin
// starts its rope at once, so it is in use at once.
void RopeController::Awake() {
    FindParts();
    auto* master = PlayedStage::OfLoadedStage();
    bool freeDraw = master && master->mode() == StageMode::FREE_DRAW;
    Grab(freeDraw && !haveRope && !madeAsEnd && !retired);
}

void RopeController::Start() {
    gm = PlayedStage::OfLoadedStage();
    Grab(false);
    if (!gm || gm->mode() != StageMode::FREE_DRAW) return;
    if (!haveRope && !madeAsEnd && !retired) StartRope();
    Grab(true);
}

void RopeController::Update() {
    if (!gm || gm->mode() == StageMode::FREE_DRAW) return;
    if (gm->status() == StageStatus::FAILED || gm->status() == StageStatus::CLEARED) return;
    if (Time::timeScale() == 0 || !RopeStroke::Now().pressed) return;
    // A press on a panel or the HUD is not meant for an anchor hidden under it.
    if (UI::PressWentToUI()) return;
    Collider2D* hit = RopeStroke::PressHit();
    if (!hit || !touchArea_ || hit->gameObject() != touchArea_.get() || haveRope) return;
    StartRope();
    Grab(true);
}
