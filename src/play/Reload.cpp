// Checkpoint restart and stage reload.
#include "play/Reload.h"

#include "feedback/SeManager.h"
#include "gimmick/BreakWallController.h"
#include "gimmick/CandleController.h"
#include "gimmick/ChaseEnemyController.h"
#include "gimmick/JumpEnemyController.h"
#include "gimmick/medamaController.h"
#include "platform/animation/animation.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "play/BackgroundController.h"
#include "play/BallController.h"
#include "play/CameraController.h"
#include "play/Daybar.h"
#include "play/GameMaster.h"
#include "play/TimeManager.h"
#include "rope/RopeBehavior.h"
#include "stage/PlayedStage.h"

SUNRISE_DEFINE_TYPE(Reload, Behaviour,
                    .Field("ballTemplate", &Reload::ballTemplate)
                        .Field("pausepanel", &Reload::pausepanel)
                        .Method("ReLoad", &Reload::ReLoad)
                        .Method("initialize", &Reload::initialize)
                        .Method("LoadScene", &Reload::LoadScene))

void Reload::Start() {
    gm = Ref<GameMaster>(FindObjectOfType<GameMaster>());
    cc = Ref<CameraController>(FindObjectOfType<CameraController>());
    bc = Ref<BackgroundController>(FindObjectOfType<BackgroundController>());
    // The built stage (on this object, started before) decided whether the sun stands or is
    // thrown in.
    if (GameObject* sun = FindWithTag("Ball")) {
        hadStandingSun_ = true;
        sunStart_ = sun->transform().position();
    }
    if (cc) viewStart_ = cc->transform().position();
}

// Taken on the first frame, while every wall still stands: a broken wall is inactive and can
// no longer be found.
void Reload::Update() {
    if (wallsTaken_) return;
    wallsTaken_ = true;
    for (auto* w : FindObjectsOfType<BreakWallController>()) breakWalls.emplace_back(w);
}

BallController* Reload::PlaceBall(Vector3 at) {
    if (gm && gm->status == GameMaster::STATUS::FAILED) {
        // The failed ball is gone: a new one stands on the checkpoint.
        Log::Info("checkpoint");
        if (gm->failedPanel) gm->failedPanel->SetActive(false);
        PlayedStage::Current().Announce(StageMoment::Restarted);  // the banner goes
        GameObject* ball =
            Instantiate(ballTemplate, &PlayedStage::Current().restartPoint->transform());
        if (!ball) return nullptr;
        ball->transform().SetPosition(at);
        return ball->GetComponent<BallController>();
    }
    auto* ball = FindObjectOfType<BallController>();
    if (!ball) return nullptr;
    if (auto* body = ball->gameObject()->GetComponent<Rigidbody2D>()) body->SetVelocity({0, 0});
    ball->transform().SetPosition(at);
    return ball;
}

void Reload::ReLoad() {
    if (!PlayedStage::Current().restartPoint) {
        initialize();
        return;
    }
    Time::SetTimeScale(1);
    Vector3 p = PlayedStage::Current().restartPoint->transform().position();
    BallController* ball = PlaceBall(p + Vector3{0, 1, 0});
    player = Ref<BallController>(ball);
    if (!ball) return;
    ResetStage(ball, p + Vector3{0, 4, 0});
    if (pausepanel) pausepanel->SetActive(false);
    if (gm) gm->ShowStartPanel(true);
    PlayedStage::Current().parkedStatus = GameMaster::STATUS::READY;
    ball->firstjump = false;
}

void Reload::ResetStage(BallController* ball, Vector3 view) {
    if (cc) cc->setposition(view);
    if (bc) bc->setposition({view.x, view.y, 0});
    // Whole ropes go, with their anchors: the "Rope" tag is only on their collision child.
    for (auto* rope : FindObjectsOfType<RopeBehavior>()) rope->Remove();
    auto* first = FindObjectOfType<BallController>();
    for (auto* bar : FindObjectsOfType<Daybar>())
        bar->player = Ref<GameObject>(first ? first->gameObject() : nullptr);
    Ref<GameObject> sun(FindWithTag("Ball"));
    for (auto* e : FindObjectsOfType<JumpEnemyController>()) {
        e->setstartPos();
        e->player = sun;
        if (e->anim) e->anim->SetBool("Notice", false);
    }
    for (auto* e : FindObjectsOfType<ChaseEnemyController>()) {
        e->setstartPos();
        e->player = sun;
        e->bc = Ref<BallController>(ball);
    }
    for (auto* e : FindObjectsOfType<medamaController>())
        if (e->anim) e->anim->SetBool("Failed", false);
    for (auto& w : breakWalls) {
        if (!w) continue;
        w->setHP();
        w->gameObject()->SetActive(true);
    }
    for (auto* c : FindObjectsOfType<CandleController>()) c->Unlight();
}

void Reload::RestartRun() {
    Time::SetTimeScale(1);
    // Nothing thrown in the failed run (a bomb still fusing, scissors, a sun that outlived a
    // lost bomb) belongs to the new one.
    for (auto* thrown : FindObjectsOfType<BallController>()) {
        thrown->StopAllRoutines();
        thrown->gameObject()->SetActive(false);
        Destroy(thrown->gameObject());
    }
    BallController* ball = nullptr;
    Vector3 view = viewStart_;
    if (PlayedStage::Current().restartPoint) {
        Log::Info("checkpoint");
        Vector3 p = PlayedStage::Current().restartPoint->transform().position();
        view = p + Vector3{0, 4, 0};
        if (GameObject* sun =
                Instantiate(ballTemplate, &PlayedStage::Current().restartPoint->transform())) {
            sun->transform().SetPosition(p + Vector3{0, 1, 0});
            ball = sun->GetComponent<BallController>();
        }
    } else if (hadStandingSun_) {
        if (GameObject* sun = Instantiate(ballTemplate)) {
            sun->transform().SetPosition(sunStart_);
            ball = sun->GetComponent<BallController>();
        }
    }
    player = Ref<BallController>(ball);
    ResetStage(ball, view);
    if (pausepanel) pausepanel->SetActive(false);
    PlayedStage::Current().parkedStatus = GameMaster::STATUS::READY;
    // From the start the stage waits as a fresh one does, so the thrower throws again. At a
    // checkpoint it waits as the checkpoint restart leaves it: the thrower has thrown.
    if (gm && !PlayedStage::Current().restartPoint) gm->status = GameMaster::STATUS::READY;
}

void Reload::initialize() {
    // The ad closes between frames; by then this stage may be gone.
    PlayedStage::Current().AfterInterstitial([self = Ref<Reload>(this)] {
        if (self) self->LoadScene();
    });
}

void Reload::LoadScene() {
    // Scenes outside the build order (the practice scenes) reload by name.
    if (Scene* s = SceneManager::GetActiveScene()) {
        if (s->buildIndex() >= 0)
            SceneManager::LoadScene(s->buildIndex());
        else
            SceneManager::LoadScene(s->name());
    }
    Log::Info("reload");
    if (auto* se = FindObjectOfType<SeManager>()) se->StopSe();
}
