// Rope anchors.
#include "rope/RopeController.h"

#include "platform/core/input.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"
#include "rope/PointerProbe.h"
#include "rope/RopeBehavior.h"
#include "stage/PlayedStage.h"

SUNRISE_DEFINE_TYPE(RopeController, Behaviour,
                    .Field("isStartPoint", &RopeController::isStartPoint)
                        .Field("haveRope", &RopeController::haveRope)
                        .Method("Grab", &RopeController::Grab))

void RopeController::ShowChild(int index, bool shown) {
    if (Transform* t = transform().GetChild(index)) t->gameObject()->SetActive(shown);
}

void RopeController::Grab(bool b) {
    if (isStartPoint) {
        ShowChild(1, false);
        ShowChild(2, false);
        ShowChild(3, true);
        if (Transform* c3 = transform().GetChild(3))
            if (Transform* inner = c3->GetChild(0)) inner->gameObject()->SetActive(!b);
    } else {
        ShowChild(1, b);
        ShowChild(2, !b);
        ShowChild(3, false);
    }
}

bool RopeController::CheckStretched() const { return !(isStartPoint && !haveRope); }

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
    if (Time::timeScale() == 0 || !Input::GetMouseButtonDown(0)) return;
    // A press on a panel or the HUD is not meant for an anchor hidden under it.
    if (UI::PressWentToUI()) return;
    Collider2D* hit = PointerProbe::Single();
    if (!hit) return;
    Transform* touchArea = transform().GetChild(0);
    if (!touchArea || hit->gameObject() != touchArea->gameObject() || haveRope) return;
    StartRope();
    Grab(true);
}
