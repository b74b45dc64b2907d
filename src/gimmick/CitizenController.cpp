// Citizens.
#include "gimmick/CitizenController.h"

#include "feedback/CameraNudge.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"

SUNRISE_DEFINE_TYPE(CitizenController, Behaviour,
                    .Field("anim", &CitizenController::anim)
                        .Method("Default", &CitizenController::Default)
                        .Method("Happy", &CitizenController::Happy)
                        .Method("ExplodeFrom", &CitizenController::ExplodeFrom))

void CitizenController::Start() {
    Default();
    rb = Ref<Rigidbody2D>(gameObject()->GetComponent<Rigidbody2D>());
    if (rb) rb->SetKinematic(true);
    col = Ref<CapsuleCollider2D>(gameObject()->GetComponent<CapsuleCollider2D>());
    if (col) col->SetEnabled(false);
}

void CitizenController::Default() {
    if (!anim) return;
    anim->SetInteger("num", Random::Range(0, 3));
    anim->SetTrigger("default");
}

void CitizenController::Happy() {
    if (!anim) return;
    anim->SetInteger("num", Random::Range(0, 2));
    anim->SetTrigger("happy");
}

void CitizenController::Explode(Vector2 origin) {
    if (anim) {
        anim->SetInteger("num", Random::Range(0, 3));
        anim->SetTrigger("dead");
    }
    if (col) col->SetEnabled(true);
    // Every citizen caught in one blast asks the same nudge; it is given once.
    CameraNudge::Blast({origin.x, origin.y, 0}, 0.6f);
    if (!rb) return;
    rb->SetKinematic(false);
    Vector3 p = transform().position();
    Vector2 away = (Vector2{p.x, p.y} - origin).Normalized() + Vector2{0, 1};
    StartRoutine(Blow(away * 10.f, Random::Range(-10.f, 10.f)));
}

Routine CitizenController::Blow(Vector2 impulse, float torque) {
    // The capsule switched on just now joins the body at the next physics step; until then
    // the body has no mass and an impulse would be lost.
    co_await NextFrame();
    if (!rb) co_return;
    rb->AddForce(impulse, ForceMode2D::Impulse);
    rb->AddTorque(torque);
}

void CitizenController::ExplodeFrom(std::string path) {
    GameObject* blast = FindObject(path);
    if (!blast) {
        Log::Error("citizen \"" + gameObject()->name + "\": no blast origin \"" + path + "\"");
        return;
    }
    Vector3 o = blast->transform().position();
    Explode({o.x, o.y});
}
