// Gimmick base.
#include "gimmick/MoveObjectController.h"

#include <cmath>

#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/number_parse.h"
#include "platform/core/regex_replace.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "rope/PointerProbe.h"
#include "stage/PlayedStage.h"

SUNRISE_DEFINE_TYPE(MoveObjectController, Behaviour,
                    .Field("speedX", &MoveObjectController::speedX)
                        .Field("speedY", &MoveObjectController::speedY)
                        .Field("moveX", &MoveObjectController::moveX)
                        .Field("moveY", &MoveObjectController::moveY)
                        .Field("type", &MoveObjectController::type)
                        // Data files name the kind "gimmickType": "type" names a component's class.
                        .Field("gimmickType", &MoveObjectController::type)
                        .Field("signX", &MoveObjectController::signX)
                        .Field("signY", &MoveObjectController::signY)
                        .Field("isStarted", &MoveObjectController::isStarted)
                        .Field("pos", &MoveObjectController::pos)
                        .Field("startPos", &MoveObjectController::startPos)
                        .Field("pattern", &MoveObjectController::pattern)
                        .Field("startRotate", &MoveObjectController::startRotate)
                        .Field("catchObj", &MoveObjectController::catchObj)
                        .Field("gimmickCtrl", &MoveObjectController::gimmickCtrl)
                        .Method("SetStart", &MoveObjectController::SetStart)
                        .Method("Initialize", &MoveObjectController::Initialize)
                        .Method("setstartPos", &MoveObjectController::setstartPos))

int32_t MoveObjectController::DigitsOf(const std::string& name) {
    std::string digits = Strings::RegexReplace(name, "[^0-9]", "");
    if (digits.empty()) return -1;
    return Strings::ParseInt32(digits).value_or(-1);
}

Transform& MoveObjectController::Holder() {
    Transform* parent = transform().parent();
    return parent ? *parent : transform();
}

void MoveObjectController::Start() {
    gm = PlayedStage::OfLoadedStage();
    Vector3 lp = transform().localPosition();
    startPos = {lp.x, lp.y};
    startRotate = transform().localEulerAngles();
    SetGimmickController();
    pattern = DigitsOf(gameObject()->name);
    Log::Info(gameObject()->name);
}

void MoveObjectController::SetGimmickController() {
    if (!gimmickCtrl) return;
    gimmickCtrl->transform().SetParent(&transform(), true);
    gimmickCtrl->transform().SetPosition(transform().position());
}

void MoveObjectController::Update() {
    Move();
    if (!isStarted) Drag();
}

void MoveObjectController::Move() {
    Vector3 p = transform().position();
    pos = {p.x, p.y};
    float dt = Time::deltaTime();
    // The bound is compared with the world position: no clamping, only a reversal for the
    // next frame, so a gimmick outside its bound trembles where it is.
    if (moveX > 0) {
        pos.x += dt * float(signX) * speedX;
        if (std::fabs(pos.x) > moveX + startPos.x) signX = -signX;
    }
    if (moveY > 0) {
        pos.y += dt * float(signY) * speedY;
        if (std::fabs(pos.y) > moveY + startPos.y) signY = -signY;
    }
    transform().SetPosition({pos.x, pos.y, 0});
}

void MoveObjectController::Drag() {
    const Input::Stroke& stroke = Input::stroke();
    if (stroke.pressed) {
        Collider2D* hit = PointerProbe::Single(stroke.position);
        if (!hit) return;
        Rigidbody2D* body = hit->attachedRigidbody();
        GameObject* obj = body ? body->gameObject() : hit->gameObject();
        if (obj == gameObject() || (gimmickCtrl && gimmickCtrl == obj)) catchObj = true;
    } else if (stroke.held && catchObj) {
        Vector3 w = PointerProbe::WorldPoint(stroke.position);
        Transform& holder = Holder();
        Vector3 h = holder.position();
        holder.SetPosition({moveX > 0 ? w.x : h.x, moveY > 0 ? w.y : h.y, 0});
    } else if (stroke.ended) {  // lifted or lost: the gimmick stays where it was let go
        catchObj = false;
    }
}

void MoveObjectController::SetStart() {
    isStarted = true;
    if (gimmickCtrl) gimmickCtrl->SetActive(false);
}

void MoveObjectController::Initialize() {
    transform().SetLocalPosition({0, 0, 0});
    transform().SetLocalEulerAngles(startRotate);
    signX = 1;
    signY = 1;
    pos = {0, 0};
    Holder().gameObject()->SetActive(true);
    if (gimmickCtrl) gimmickCtrl->SetActive(true);
    isStarted = false;
}

void MoveObjectController::setstartPos() {
    transform().SetLocalPosition({startPos.x, startPos.y, 0});
    startRotate = transform().localEulerAngles();
}
