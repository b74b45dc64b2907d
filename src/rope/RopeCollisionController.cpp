// Rope collision modes and cutting.
#include "rope/RopeCollisionController.h"

#include "platform/core/scene.h"
#include "rope/RopeBehavior.h"
#include "stage/PlayedStage.h"

SUNRISE_DEFINE_TYPE(RopeCollisionController, Behaviour,
                    .Field("isHit", &RopeCollisionController::isHit)
                        .Field("ropeBehavior", &RopeCollisionController::ropeBehavior)
                        .Field("offsetVec", &RopeCollisionController::offsetVec))

namespace {
using MODE = StageMode;
using STATUS = StageStatus;
}  // namespace

void RopeCollisionController::Start() {
    rb2d = Ref<Rigidbody2D>(gameObject()->GetComponent<Rigidbody2D>());
    gm = PlayedStage::OfLoadedStage();
    solidLayer = Layers::NameToLayer("Default");
    passableLayer = Layers::NameToLayer("IgnoreBall");
}

void RopeCollisionController::Update() {
    transform().SetLocalPosition(offsetVec);
    bool stretching = ropeBehavior && ropeBehavior->isStretching;
    bool solid = !stretching || (gm && gm->mode() == MODE::SNAP_DRAW_ALWAYSCOLLISION);
    gameObject()->SetLayer(solid ? solidLayer : passableLayer);
    if (rb2d) rb2d->SetKinematic(solid);
}

void RopeCollisionController::OnTriggerEnter2D(Collider2D& other) {
    GameObject* o = other.gameObject();
    if (!o || !o->CompareTag("Scissors") || !gm || gm->mode() == MODE::SNAP_DRAW_NOTDESTROYED)
        return;
    if (!ropeBehavior) return;
    if (!ropeBehavior->isBreaking) {
        ropeBehavior->PlaceBreakEffect(o->transform().position());
        ++gm->scissorsCuts;
    }
    ropeBehavior->Broken(true);
}

void RopeCollisionController::OnCollisionEnter2D(const Collision2D& collision) {
    GameObject* o = collision.gameObject;
    if (!o || !gm) return;
    if (o->CompareTag("BallIgnoreGimick")) return;
    if (o->CompareTag("Ball")) {
        if (gm->status() != STATUS::FAILED && gm->status() != STATUS::CLEARED &&
            gm->mode() != MODE::SNAP_DRAW_NOTDESTROYED && ropeBehavior) {
            // The burst comes from where the sun hit.
            Vector3 hit = o->transform().position();
            if (!collision.contacts.empty())
                hit = {collision.contacts[0].x, collision.contacts[0].y, 0};
            if (!ropeBehavior->isBreaking) ropeBehavior->PlaceBreakEffect(hit);
            ropeBehavior->Broken(true);
        }
        return;
    }
    if (o->CompareTag("Rope")) isHit = true;
}

void RopeCollisionController::OnCollisionExit2D(const Collision2D& collision) {
    if (collision.gameObject && collision.gameObject->CompareTag("Rope")) isHit = false;
}
