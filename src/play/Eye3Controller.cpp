// Sun's eye.
#include "play/Eye3Controller.h"

#include <algorithm>

#include "platform/scene.h"
#include "play/BallController.h"
#include "play/GameMaster.h"

SUNRISE_DEFINE_TYPE(Eye3Controller, Behaviour,
                    .Field("eye", &Eye3Controller::eye)
                        .Field("x", &Eye3Controller::x)
                        .Field("y", &Eye3Controller::y)
                        .Field("bc", &Eye3Controller::bc))

float Eye3Controller::Offset(float velocity) { return std::clamp(velocity * 0.1f, -0.5f, 0.5f); }

void Eye3Controller::Start() { gm = Ref<GameMaster>(FindObjectOfType<GameMaster>()); }

void Eye3Controller::Update() {
    if (!eye) return;
    if (gm && gm->status == GameMaster::STATUS::READY) {
        eye->transform().SetLocalPosition({0, 0.5f, 0});
        return;
    }
    if (!bc) return;
    x = Offset(bc->vx);
    y = Offset(bc->vy);
    eye->transform().SetLocalPosition({x, y, 0});
}
