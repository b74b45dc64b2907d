// Checkpoint restart and stage reload.
#include "play/Reload.h"

#include "ads/GoogleMobileAdManager.h"
#include "feedback/SeManager.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "play/BallController.h"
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

void Reload::Start() { gm = Ref<GameMaster>(FindObjectOfType<GameMaster>()); }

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
    // Whole ropes go, with their anchors: the "Rope" tag is only on their collision child.
    for (auto* rope : FindObjectsOfType<RopeBehavior>()) rope->Remove();
    if (pausepanel) pausepanel->SetActive(false);
    if (gm && gm->startPanel) gm->startPanel->SetActive(true);
    TimeManager::nowGmStatus = GameMaster::STATUS::READY;
    ball->firstjump = false;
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
    if (Scene* s = SceneManager::GetActiveScene()) SceneManager::LoadScene(s->buildIndex());
    Log::Info("reload");
    if (auto* se = FindObjectOfType<SeManager>()) se->StopSe();
}
