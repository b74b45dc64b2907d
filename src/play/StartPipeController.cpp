// Thrower.
#include "play/StartPipeController.h"

#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "play/BallController.h"
#include "play/GameMaster.h"
#include "play/LifeController.h"

SUNRISE_DEFINE_TYPE(StartPipeController, Behaviour,
                    .Field("delay", &StartPipeController::delay)
                        .Field("frequency", &StartPipeController::frequency)
                        .Field("bomNum", &StartPipeController::bomNum)
                        .Field("initVelo", &StartPipeController::initVelo)
                        .Field("initAngVelo", &StartPipeController::initAngVelo)
                        .Field("villanItem", &StartPipeController::villanItem)
                        .Field("limitForTimeBomb", &StartPipeController::limitForTimeBomb)
                        .Field("fallObjects", &StartPipeController::fallObjects)
                        .Field("throwedNum", &StartPipeController::throwedNum)
                        .Method("throwBomb", &StartPipeController::throwBomb))

namespace {
Animator* AnimatorAt(Transform& root, const char* path) {
    Transform* t = root.Find(path);
    if (!t) {
        Log::Error(std::string("thrower ") + root.gameObject()->name + " has no child \"" + path +
                   "\"");
        return nullptr;
    }
    return t->gameObject()->GetComponent<Animator>();
}
}  // namespace

void StartPipeController::Awake() {
    gm = Ref<GameMaster>(FindObjectOfType<GameMaster>());
    anim_w = Ref<Animator>(AnimatorAt(transform(), "Window"));
    anim_v = Ref<Animator>(AnimatorAt(transform(), "Window/Villain"));
}

void StartPipeController::Start() {
    fallObject = ItemTemplate();
    instantiateVec = InstantiatePoint();
}

void StartPipeController::Update() {
    // A thrower made before the stage controller (a scene loaded out of order) finds it late.
    if (!gm) gm = Ref<GameMaster>(FindObjectOfType<GameMaster>());
    if (!gm) return;
    if (gm->status == GameMaster::STATUS::READY) {
        // A run started again: the bombs to come are shown again.
        if (throwedNum > 0 && ThrowsBombs() && gm->lc) gm->lc->ShowThrowersBombs();
        throwedNum = 0;
        time = frequency - delay;
        if (anim_w) anim_w->SetTrigger("open");
    }
    if (gm->status == GameMaster::STATUS::START && (throwedNum < bomNum || bomNum == 0)) {
        throwedNum += 1;
        time = 0;
        if (anim_v) anim_v->SetTrigger("throw");
    }
}

void StartPipeController::throwBomb() {
    if (gm && gm->makeStage) {
        // The stage maker may have moved the thrower or changed its item since the start.
        instantiateVec = InstantiatePoint();
        fallObject = ItemTemplate();
    }
    if (fallObject.empty()) return;
    GameObject* copy = Instantiate(fallObject);
    if (!copy) return;
    Transform& t = copy->transform();
    if (transform().localScale().x < 0) {
        Vector3 s = t.localScale();
        t.SetLocalScale({-s.x, s.y, s.z});
    }
    t.SetPosition(instantiateVec);
    if (auto* ball = copy->GetComponent<BallController>()) {
        ball->SetStart();
        ball->SetInitialVelocity(initVelo, initAngVelo);
    }
    if (ThrowsBombs() && gm && gm->lc) gm->lc->HandleBomb();
}

bool StartPipeController::ThrowsBombs() const {
    return villanItem >= FALL_OBJECT::BOMB_LIGHT && villanItem <= FALL_OBJECT::BOMB_TIME;
}

void StartPipeController::SetInit(float delay_, float frequency_, float bomNum_, Vector2 initVelo_,
                                  float initAngVelo_, FALL_OBJECT villanItem_, int32_t limit) {
    delay = delay_;
    frequency = frequency_;
    bomNum = bomNum_;
    initVelo = initVelo_;
    initAngVelo = initAngVelo_;
    villanItem = villanItem_;
    limitForTimeBomb = limit;
}

TemplateRef StartPipeController::ItemTemplate() const {
    auto index = static_cast<int32_t>(villanItem);
    if (index < 0 || index >= static_cast<int32_t>(fallObjects.size())) {
        Log::Error("thrower " + gameObject()->name + ": no template for item " +
                   std::to_string(index));
        return {};
    }
    return fallObjects[static_cast<size_t>(index)];
}

Vector3 StartPipeController::InstantiatePoint() const {
    if (Transform* p = transform().Find("InstantiatePoint")) return p->position();
    Log::Error("thrower " + gameObject()->name + " has no child \"InstantiatePoint\"");
    return transform().position();
}
