// Checkpoint restart and stage reload.
#include "play/Reload.h"

#include "ads/GoogleMobileAdManager.h"
#include "feedback/SeManager.h"
#include "gimmick/BreakWallController.h"
#include "gimmick/CandleController.h"
#include "gimmick/ChaseEnemyController.h"
#include "gimmick/JumpEnemyController.h"
#include "gimmick/medamaController.h"
#include "platform/animation.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "play/BackgroundController.h"
#include "play/BallController.h"
#include "play/CameraController.h"
#include "play/Daybar.h"
#include "play/GameMaster.h"
#include "play/TimeManager.h"
#include "rope/RopeBehavior.h"

Ref<GameObject> Reload::reloadposition;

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
        if (auto* ads = FindObjectOfType<GoogleMobileAdManager>()) ads->HideBanner();
        GameObject* ball = Instantiate(ballTemplate, &reloadposition->transform());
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
    if (!reloadposition) {
        initialize();
        return;
    }
    Time::SetTimeScale(1);
    Vector3 p = reloadposition->transform().position();
    BallController* ball = PlaceBall(p + Vector3{0, 1, 0});
    player = Ref<BallController>(ball);
    if (!ball) return;
    ResetStage(ball, p);
    if (pausepanel) pausepanel->SetActive(false);
    if (gm) gm->ShowStartPanel(true);
    TimeManager::nowGmStatus = GameMaster::STATUS::READY;
    ball->firstjump = false;
}

void Reload::ResetStage(BallController* ball, Vector3 checkpoint) {
    Vector3 view = checkpoint + Vector3{0, 4, 0};
    if (cc) cc->setposition(view);
    if (bc) bc->setposition(view);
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

void Reload::initialize() {
    // The ad closes between frames; by then this stage may be gone.
    GoogleMobileAdManager::AfterInterstitial(
        [self = Ref<Reload>(this)] {
            if (self) self->LoadScene();
        },
        false);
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
