// Swing.
#include "gimmick/SwingController.h"

#include "platform/core/input.h"
#include "rope/PointerProbe.h"

SUNRISE_DEFINE_TYPE(SwingController, MoveObjectController,
                    .Field("swingSpeed", &SwingController::swingSpeed)
                        .Field("rotateDirect", &SwingController::rotateDirect)
                        .Field("rotate", &SwingController::rotate)
                        .Field("dir", &SwingController::dir)
                        .Field("angleTxt", &SwingController::angleTxt))

namespace {
// The number format "0ﾟ": a whole number and the half-width mark as a degree sign.
std::string Degrees(int32_t value) { return std::to_string(value) + "\uFF9F"; }
}  // namespace

std::string SwingController::StartLabel(float z) {
    int32_t whole = int32_t(z);
    return Degrees(z > 180 ? 360 - whole : whole);
}

std::string SwingController::DragLabel(float z) {
    int32_t whole = int32_t(z);
    return Degrees(z > 180 ? (360 - whole) % 180 : whole % 180);
}

Quaternion SwingController::GetLookAt(Vector3 basePosition, Vector3 lookTargetPosition) {
    return Quaternion::FromToRotation({1, 0, 0}, (lookTargetPosition - basePosition).Normalized());
}

void SwingController::Start() {
    MoveObjectController::Start();
    if (!gimmickCtrl) return;
    angleTxt = Ref<TextMesh>(gimmickCtrl->GetComponentInChildren<TextMesh>(true));
    if (angleTxt) angleTxt->text = StartLabel(transform().eulerAngles().z);
}

void SwingController::Initialize() {
    MoveObjectController::Initialize();
    dir = rotateDirect == ROTATE_DIRECT::LEFT ? 1 : -1;
    rotate = {0, 0, swingSpeed * float(dir)};
    transform().SetLocalEulerAngles(rotate);
}

void SwingController::Update() {
    MoveObjectController::Update();
    if (isStarted || !Input::stroke().held || !catchObj) return;
    Transform& holder = Holder();
    Vector3 at = holder.position();
    Vector3 pointer = PointerProbe::WorldPoint(Input::stroke().position);
    holder.SetRotation(GetLookAt(at, {pointer.x, pointer.y, at.z}));
    if (angleTxt) angleTxt->text = DragLabel(transform().eulerAngles().z);
}
