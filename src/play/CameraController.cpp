// Camera follow.
#include "play/CameraController.h"

#include "platform/core/scene.h"

SUNRISE_DEFINE_TYPE(CameraController, Behaviour, .Field("target", &CameraController::target))

void CameraController::Update() {
    if (!target) {
        target = Ref<GameObject>(FindWithTag("Ball"));
        return;
    }
    Vector3 cam = transform().position();
    Vector3 ball = target->transform().position();
    // The ball stays at most 3 units above the centre; a falling ball leaves the camera be.
    if (ball.y > cam.y + 3) cam.y = ball.y - 3;
    if (ball.x != 0) cam.x = ball.x;
    transform().SetPosition(cam);
}

void CameraController::setposition(Vector3 position) {
    transform().SetPosition({position.x, position.y, -10});
}
