// Cannon.
#include "gimmick/CannonController.h"

#include "feedback/SeManager.h"
#include "gimmick/CannonCollider.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

SUNRISE_DEFINE_TYPE(CannonController, MoveObjectController,
                    .Field("tilt", &CannonController::tilt)
                        .Field("power", &CannonController::power)
                        .Field("inBall", &CannonController::inBall)
                        .Field("ballRgd", &CannonController::ballRgd)
                        .Field("isShot", &CannonController::isShot)
                        .Field("rotateDirect", &CannonController::rotateDirect)
                        .Field("rotate", &CannonController::rotate)
                        .Field("dir", &CannonController::dir)
                        .Field("baseGravity", &CannonController::baseGravity)
                        .Field("cc", &CannonController::cc)
                        .Method("Shoot", &CannonController::Shoot))

namespace {
SeManager* Se() { return FindObjectOfType<SeManager>(); }
}  // namespace

void CannonController::Start() { MoveObjectController::Start(); }

void CannonController::Initialize() {
    MoveObjectController::Initialize();
    dir = rotateDirect == ROTATE_DIRECT::LEFT ? 1 : -1;
    rotate = {0, 0, float(dir)};
    // Back to the near end of the arc.
    transform().SetLocalEulerAngles(rotate * tilt * -1);
    if (Transform* muzzle = transform().Find("Muzzle"))
        if (auto* area = muzzle->gameObject()->GetComponent<Collider2D>()) area->SetEnabled(true);
    inBall = false;
    isShot = false;
    if (cc) cc->usedCannon = false;
}

void CannonController::Update() {
    MoveObjectController::Update();
    if (!inBall || isShot) return;
    transform().Rotate(rotate * (Time::deltaTime() * 60));
    float z = transform().localEulerAngles().z;
    if (z >= tilt && z <= 360 - tilt) {
        // Past the far end of the arc: fire from exactly that end.
        transform().SetLocalEulerAngles(rotate * tilt);
        Shoot();
    }
}

void CannonController::SetBall(Rigidbody2D* rgd) {
    if (auto* se = Se()) se->PlayCannonSet();
    ballRgd = Ref<Rigidbody2D>(rgd);
    if (rgd) {
        rgd->SetVelocity({0, 0});
        baseGravity = rgd->gravityScale();
        rgd->SetGravityScale(0);
    }
    inBall = true;
}

void CannonController::Shoot() {
    if (auto* se = Se()) se->PlayCannonShoot();
    if (ballRgd) {
        ballRgd->SetGravityScale(baseGravity);
        ballRgd->gameObject()->transform().SetParent(nullptr, true);
        Vector3 right = transform().right();
        ballRgd->AddForce(Vector2{right.x, right.y} * power);
    }
    isShot = true;
    inBall = false;
}

void CannonController::SetCC(CannonCollider* c) { cc = Ref<CannonCollider>(c); }
