// Eyeball enemy.
#include "gimmick/medamaController.h"

#include <cmath>

#include "gimmick/ThrownObject.h"
#include "platform/core/scene.h"
#include "stage/PlayedStage.h"

SUNRISE_DEFINE_TYPE(medamaController, MoveObjectController,
                    .Field("eye", &medamaController::eye)
                        .Field("x", &medamaController::x)
                        .Field("y", &medamaController::y)
                        .Field("bc", &medamaController::bc)
                        .Field("anim", &medamaController::anim)
                        .Field("bx", &medamaController::bx)
                        .Field("by", &medamaController::by))

void medamaController::Start() {
    bc = Ref<ThrownObject>(FindObjectOfType<ThrownObject>());
    MoveObjectController::Start();
}

bool medamaController::Failed() const { return gm && gm->status() == StageStatus::FAILED; }

void medamaController::PlaceEye() {
    if (eye) eye->transform().SetLocalPosition({x, y, 0});
}

void medamaController::Update() {
    if (bc && !Failed()) {
        if (anim) anim->SetBool("Failed", false);
        Vector3 ball = bc->transform().position();
        Vector3 self = transform().position();
        bx = ball.x;
        by = ball.y;
        x = self.x;
        y = self.y;
        // On a circle of radius 0.8 round a point 0.5 below the centre, towards the ball.
        float a = Mathf::Atan2(by - y, bx - x);
        x = Mathf::Cos(a) * 0.8f;
        y = Mathf::Sin(a) * 0.8f - 0.5f;
        PlaceEye();
    } else if (!Failed()) {
        bc = Ref<ThrownObject>(FindObjectOfType<ThrownObject>());
    } else {
        if (anim) anim->SetBool("Failed", true);
        if (y + 0.5f < 0) {
            y += 0.01f;
            PlaceEye();
        }
    }
    MoveObjectController::Update();
}
