// Thrown objects.
#include "play/BallController.h"

#include <cmath>
#include <cstdlib>

#include "feedback/CameraNudge.h"
#include "feedback/SeManager.h"
#include "feedback/VibrateScript.h"
#include "gimmick/GimmickSeController.h"
#include "platform/core/app.h"
#include "platform/core/log.h"
#include "platform/core/number_format.h"
#include "platform/core/number_parse.h"
#include "platform/core/random.h"
#include "platform/storage/settings.h"
#include "play/GameMaster.h"
#include "progress/Const.h"

SUNRISE_DEFINE_TYPE(BallController, Behaviour,
                    .Field("gravityScale", &BallController::gravityScale)
                        .Field("hitEffectObj", &BallController::hitEffectObj)
                        .Field("explosionObj", &BallController::explosionObj)
                        .Field("pukupukuEffect", &BallController::pukupukuEffect)
                        .Field("clearEffect", &BallController::clearEffect)
                        .Field("failEffect", &BallController::failEffect)
                        .Field("fallFailEffect", &BallController::fallFailEffect)
                        .Field("firstjump", &BallController::firstjump)
                        .Field("cantExplode", &BallController::cantExplode)
                        .Field("vx", &BallController::vx)
                        .Field("vy", &BallController::vy)
                        .Field("maxspeed", &BallController::maxspeed)
                        .Field("isVibrate", &BallController::isVibrate)
                        .Field("status", &BallController::status)
                        .Method("SetSkin", &BallController::SetSkin)
                        .Method("Initialize", &BallController::Initialize)
                        .Method("SetStart", &BallController::SetStart)
                        .Method("NotBomb", &BallController::NotBomb)
                        .Method("Explode", &BallController::Explode)
                        .Method("ExplodeDelay", &BallController::ExplodeDelay))

namespace {
SeManager* Se() { return FindObjectOfType<SeManager>(); }

// Skin parts of the sun and the suffix of their sprite names.
struct SkinPart {
    const char* path;
    const char* suffix;
};
constexpr SkinPart kSkinParts[] = {
    {"Sprite/eye1", "_0"}, {"Sprite/eye2", "_1"}, {"Sprite/eye2/eye3", "_2"}};
}  // namespace

void BallController::Start() {
    gm = Ref<GameMaster>(FindObjectOfType<GameMaster>());
    rb = Ref<Rigidbody2D>(gameObject()->GetComponent<Rigidbody2D>());
    anim = Ref<Animator>(gameObject()->GetComponent<Animator>());
    status = STATUS::NORMAL;
    if (gm) TouchGuardPanel = gm->TouchGuardPanel;
    if (gm) cutsAtLastContact_ = PlayedStage::Current().scissorsCuts;
    SetSkin();
}

void BallController::SetSkin() {
    std::string stored = Settings::GetString(Const::prefSelectSkin, "01");
    auto number = Strings::ParseInt32(stored);
    if (!number) {
        Log::Error("stored setting \"Skin\" is not a number: \"" + stored + "\"");
        return;
    }
    std::string nn = Format::ZeroPadded(*number, 2);
    std::string file = "Skin/" + nn + "/character_" + nn;
    for (auto& part : kSkinParts) {
        Transform* t = transform().Find(part.path);
        if (!t) continue;
        auto* sr = t->gameObject()->GetComponent<SpriteRenderer>();
        if (!sr) continue;
        sr->sprite = Load(file, "character_" + nn + part.suffix);
    }
}

SpriteRef BallController::Load(const std::string& fileName, const std::string& spriteName) {
    for (auto& s : Sprites::LoadAll(fileName))
        if (s && s->name == spriteName) return s;
    return {};
}

void BallController::Update() {
    if (!rb) return;
    Vector2 v = rb->velocity();
    vx = v.x;
    vy = v.y;
    float speed = v.Magnitude();
    if (speed > maxspeed) rb->SetVelocity(v * (maxspeed / speed));
    if (gm && gm->status == GameMaster::STATUS::START && !firstjump) {
        firstjump = true;
        if (auto* se = Se()) se->playBounce1();
        rb->AddForce({0, 400});
    }
}

void BallController::OnCollisionEnter2D(const Collision2D& collision) {
    if (!gm || gm->status == GameMaster::STATUS::READY) return;
    cutsAtLastContact_ = PlayedStage::Current().scissorsCuts;
    isVibrate = Settings::GetInt(Const::prefVibration, 0) == 1;
    if (isVibrate) VibrateScript::Vibrate(30);
    GameObject* other = collision.gameObject;
    if (!other) return;
    if (auto* se = other->GetComponentInParent<GimmickSeController>()) se->PlaySe();
    if (other->CompareTag("Rope")) {
        for (Vector2 p : collision.contacts) {
            if (auto* se = Se()) se->playBounce1();
            if (GameObject* fx =
                    Instantiate(hitEffectObj, Vector3{p.x, p.y, 0}, Quaternion::Identity()))
                Destroy(fx, 1.0f);
        }
        if (rb) rb->AddForce({0, 800});
    } else if (other->CompareTag("Gimmick")) {
        for (Vector2 p : collision.contacts)
            if (GameObject* fx =
                    Instantiate(hitEffectObj, Vector3{p.x, p.y, 0}, Quaternion::Identity()))
                Destroy(fx, 1.0f);
        if (rb && ApproachSpeed(collision) >= kGimmickHitSpeed) rb->AddForce({0, 100});
    }
}

float BallController::ApproachSpeed(const Collision2D& collision) const {
    if (collision.contacts.empty()) return 0;
    Vector3 c = transform().position();
    Vector2 away{};  // from the contact points towards this object's centre
    for (Vector2 p : collision.contacts) away = away + (Vector2{c.x, c.y} - p);
    if (away.Magnitude() < 1e-5f) return collision.relativeVelocity.Magnitude();
    Vector2 n = away.Normalized();
    return collision.relativeVelocity.x * n.x + collision.relativeVelocity.y * n.y;
}

void BallController::OnTriggerEnter2D(Collider2D& other) {
    GameObject* area = other.gameObject();
    if (!area) return;
    // Once the sun is home nothing can fail the stage: a bomb or scissors still about that
    // falls out or meets an enemy now simply leaves.
    if (gm && gm->status == GameMaster::STATUS::CLEARED &&
        (area->CompareTag("GameOverArea") || area->CompareTag("Enemy") ||
         area->CompareTag("FallGameOverArea"))) {
        if (!gameObject()->CompareTag("Ball")) Destroy(gameObject());
        return;
    }
    using CAUSE = GameMaster::FAIL_CAUSE;
    bool isSun = gameObject()->CompareTag("Ball");
    if ((area->CompareTag("GameOverArea") || area->CompareTag("Enemy")) && status != STATUS::DEAD) {
        if (gm)
            gm->Fail(!isSun                      ? CAUSE::BOMB_LOST
                     : area->CompareTag("Enemy") ? CAUSE::ENEMY
                                                 : CAUSE::FELL);
        status = STATUS::DEAD;
        StartRoutine(FailMove());
    }
    if (area->CompareTag("FallGameOverArea") && status != STATUS::DEAD) {
        // A sun that touched nothing since scissors cut a rope fell for want of that rope.
        bool cut = gm && PlayedStage::Current().scissorsCuts > cutsAtLastContact_;
        if (gm) gm->Fail(!isSun ? CAUSE::BOMB_LOST : cut ? CAUSE::SCISSORS : CAUSE::FELL);
        ShowChild(fallFailEffect, true);
        status = STATUS::DEAD;
        StartRoutine(FailMove());
    }
    // Only the sun clears a stage: bombs and scissors pass through the goal.
    if (area->CompareTag("Goal") && gameObject()->CompareTag("Ball") && !cantExplode) {
        if (rb) rb->SetFreezeRotation(true);
        cantExplode = true;
        StartRoutine(ClearMove());
        Destroy(area);
    }
}

void BallController::Initialize() {
    SetTrail(false);
    rb = Ref<Rigidbody2D>(gameObject()->GetComponent<Rigidbody2D>());
    if (rb) rb->SetVelocity({0, 0});
    status = STATUS::NORMAL;
}

void BallController::SetStart() {
    Initialize();
    if (rb) rb->SetGravityScale(gravityScale);
    SetTrail(true);
}

void BallController::SetInitialVelocity(Vector2 velo, float angVelo) {
    if (!rb) return;
    rb->SetVelocity(velo);
    rb->AddTorque(angVelo);
}

void BallController::NotBomb() { cantExplode = true; }

void BallController::ShowChild(const Ref<GameObject>& child, bool shown) {
    if (child) child->SetActive(shown);
}

void BallController::SetTrail(bool on) {
    if (auto* trail = gameObject()->GetComponentInChildren<TrailRenderer>(true))
        trail->SetEnabled(on);
}

void BallController::Stop(bool kinematic) {
    if (!rb) return;
    if (kinematic) rb->SetKinematic(true);
    rb->SetVelocity({0, 0});
}

Routine BallController::ClearMove() {
    if (gm) gm->status = GameMaster::STATUS::CLEARED;
    ShowChild(TouchGuardPanel, true);
    if (rb) rb->SetVelocity({0, 0});
    co_await Wait(0.1f);
    for (int i = 0; i < 10; ++i) {
        if (rb) rb->AddForce({0, 2000});
        co_await Wait(i < 9 ? 0.1f : 1.0f);
    }
    Stop(true);
    ShowChild(clearEffect, true);
    if (auto* se = Se()) se->playClear();
    if (isVibrate) Device::Vibrate();
    if (gm) co_await gm->Clear();
}

Routine BallController::FailMove() {
    ShowChild(TouchGuardPanel, true);
    Stop(true);
    ShowChild(pukupukuEffect, false);
    SetTrail(false);
    ShowChild(failEffect, true);
    if (auto* se = Se()) se->playFall();
    if (anim) anim->SetBool("Failed", true);
    co_await Wait(2.0f);
    Destroy(gameObject());
    if (gm) gm->StartRoutine(gm->Failed());
}

GameObject* BallController::MakeExplosion(Vector3 position, float scale) {
    GameObject* fx = Instantiate(explosionObj, position, Quaternion::Identity());
    if (fx) {
        fx->transform().SetLocalScale({scale, scale, scale});
        Destroy(fx, 3.0f);
        // The big blast at the bomb jolts the view fully, the smaller ones around it less.
        CameraNudge::Blast(position, scale / 2.5f);
    }
    return fx;
}

void BallController::Explode() {
    MakeExplosion(transform().position(), 2.5f);
    for (auto* sr : gameObject()->GetComponentsInChildren<SpriteRenderer>(false)) {
        if (!sr->enabled()) continue;
        sr->SetEnabled(false);
        break;
    }
    if (Transform* count = transform().Find("TimeCount")) count->gameObject()->SetActive(false);
    Stop(true);
    // A blast fails the run at once, as a fall does: the sun bursts with everything thrown
    // (below), and whatever looks for FAILED must see it now. A bomb that blows after the
    // sun reached the goal takes nothing from the clear.
    if (gm && gm->status != GameMaster::STATUS::CLEARED) {
        gm->Fail(GameMaster::FAIL_CAUSE::BOMB);
        gm->StartRoutine(gm->Failed());
    }
    for (auto* thrown : FindObjectsOfType<BallController>()) thrown->ExplodeDelay();
    StartRoutine(RandomPosExplode());
    Log::Info("GameOver");
}

void BallController::ExplodeDelay() {
    if (status != STATUS::DEAD && !cantExplode) StartRoutine(RandomWaitExplode());
}

Routine BallController::RandomWaitExplode() {
    co_await Wait(Random::Range(0.0f, 0.5f));
    float s = Random::Range(1.0f, 1.5f);
    MakeExplosion(transform().position(), s);
    Destroy(gameObject());
}

Routine BallController::RandomPosExplode() {
    co_await Wait(Random::Range(0.0f, 0.5f));
    float x = static_cast<float>(Random::Range(-4, 4));
    float y = static_cast<float>(Random::Range(-8, 2));
    float s = Random::Range(0.5f, 1.5f);
    MakeExplosion({x, y, 0}, s);
    Destroy(gameObject());
    Log::Info("???");
}
