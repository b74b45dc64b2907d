// Windmill.
#include "gimmick/WindmillController.h"

#include "feedback/SeManager.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

SUNRISE_DEFINE_TYPE(WindmillController, MoveObjectController,
                    .Field("rotateSpeed", &WindmillController::rotateSpeed)
                        .Field("rotateDirect", &WindmillController::rotateDirect)
                        .Field("rotate", &WindmillController::rotate)
                        .Field("isTouch", &WindmillController::isTouch)
                        .Field("isPlaySe", &WindmillController::isPlaySe)
                        .Field("touchTime", &WindmillController::touchTime)
                        .Field("willStopSe", &WindmillController::willStopSe)
                        .Field("willStopSeTime", &WindmillController::willStopSeTime))

namespace {
SeManager* Se() { return FindObjectOfType<SeManager>(); }
}  // namespace

void WindmillController::Start() { MoveObjectController::Start(); }

void WindmillController::Initialize() {
    MoveObjectController::Initialize();
    Transform& holder = Holder();
    Vector3 e = holder.localEulerAngles();
    // A y angle of 180 mirrors the windmill, so the same spin turns the other way on screen.
    holder.SetLocalEulerAngles({e.x, rotateDirect == ROTATE_DIRECT::LEFT ? 0.f : 180.f, e.z});
    rotate = {0, 0, -rotateSpeed};
}

void WindmillController::Update() {
    MoveObjectController::Update();
    float dt = Time::deltaTime();
    transform().Rotate(rotate * (dt * 60));
    if (willStopSe) {
        willStopSeTime += dt;
        if (willStopSeTime > 0.1f) {
            if (auto* se = Se()) se->StopWindmill();
            isPlaySe = false;
            willStopSe = false;
            willStopSeTime = 0;
        }
    }
    if (isTouch && !isPlaySe) {
        touchTime += dt;
        if (touchTime > 0.5f) {
            if (auto* se = Se()) se->PlayWindmill();
            isPlaySe = true;
        }
    }
}

void WindmillController::OnCollisionEnter2D(const Collision2D&) {
    if (willStopSe) {
        // A new touch within the grace time keeps the loop going, silently.
        willStopSe = false;
        willStopSeTime = 0;
    } else if (auto* se = Se()) {
        se->playCollide();
    }
    isTouch = true;
}

void WindmillController::OnCollisionExit2D(const Collision2D&) {
    // One flag for every body: the end of any touch ends "touching".
    isTouch = false;
    touchTime = 0;
    if (isPlaySe) willStopSe = true;
}
