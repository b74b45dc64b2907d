// Sun's eye.
#include "play/Eye3Controller.h"

#include <algorithm>

#include "platform/core/scene.h"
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
        Place({0, 0.5f, 0});
        return;
    }
    if (!bc) return;
    // A failing sun too looks where it flies (its sad face is in the lids and brows).
    x = Offset(bc->vx);
    y = Offset(bc->vy);
    Place({x, y, 0});
}

// The offset is meant in the face's own frame; a squash turns the picture the eye sits on
// (see SquashStretch), so the offset is turned back by the same angle.
void Eye3Controller::Place(Vector3 offset) {
    Transform& t = eye->transform();
    if (Transform* picture = t.parent()) offset = picture->localRotation().Inverse() * offset;
    t.SetLocalPosition(offset);
}
