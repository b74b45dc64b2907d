// Flowers.
#include "gimmick/FlowerController.h"

SUNRISE_DEFINE_TYPE(FlowerController, Behaviour, .Method("ChangeIdle", &FlowerController::ChangeIdle))

void FlowerController::Start() { anim = Ref<Animator>(gameObject()->GetComponent<Animator>()); }

void FlowerController::OnTriggerEnter2D(Collider2D& other) {
    GameObject* entering = other.gameObject();
    if (!entering || !entering->CompareTag("Ball")) return;
    if (anim) anim->SetBool("Touched", true);
}

void FlowerController::ChangeIdle() {
    if (anim) anim->SetBool("Touched", false);
}
