// Candles, the blue fire, flowers and citizens from their templates: lighting and counting,
// the fire going transparent at the start, the flower's touch and the citizen's blast.
#include <cmath>
#include <set>

#include "gimmick/CandleController.h"
#include "gimmick/CitizenController.h"
#include "gimmick/FireController.h"
#include "gimmick/FlowerController.h"
#include "gimmick/gimmick_fixture.h"
#include "platform/animation/animation.h"
#include "platform/render/graphics.h"
#include "progress/CandleManager.h"

namespace {

class Pickups : public GimmickTest {
  protected:
    GameObject* Build(const std::string& path, Vector2 at) {
        GameObject* o = Instantiate(TemplateRef(path));
        EXPECT_NE(o, nullptr) << path;
        o->transform().SetPosition({at.x, at.y, 0});
        return o;
    }
    // A sun-sized body tagged "Ball" flying at `velocity` without gravity.
    Rigidbody2D* Flyer(const std::string& tag, Vector2 at, Vector2 velocity) {
        GameObject* o = CreateGameObject(tag);
        o->tag = tag;
        o->transform().SetPosition({at.x, at.y, 0});
        auto* rb = o->AddComponent<Rigidbody2D>();
        rb->SetGravityScale(0);
        o->AddComponent<CircleCollider2D>()->SetRadius(0.45f);
        rb->SetVelocity(velocity);
        return rb;
    }
    static bool Lit(CandleController* c) {
        Transform& t = c->transform();
        return t.GetChild(0)->GetChild(0)->gameObject()->activeSelf() &&
               t.GetChild(1)->gameObject()->activeSelf();
    }
};

TEST_F(Pickups, TheSunThroughTwoCandlesAddsTwoCandlesStoredAtOnce) {
    Settings::SetInt("Candle", 5);
    auto* a = Build("Yokai/Candle", {-1, 0})->GetComponentInChildren<CandleController>();
    auto* b = Build("Yokai/Candle", {1, 0})->GetComponentInChildren<CandleController>();
    Step(1);
    EXPECT_FALSE(Lit(a));
    Flyer("Ball", {-3, 0}, {8, 0});
    StepSeconds(0.35f);
    EXPECT_TRUE(a->onFire);
    EXPECT_TRUE(Lit(a));
    EXPECT_FALSE(a->gameObject()->GetComponent<CircleCollider2D>()->enabled());
    EXPECT_EQ(Settings::GetInt("Candle", 0), 6);  // stored on the frame it was lit
    StepSeconds(0.4f);
    EXPECT_TRUE(b->onFire);
    EXPECT_EQ(Settings::GetInt("Candle", 0), 7);
    EXPECT_EQ(CandleManager::CandleCount, 7);
    EXPECT_EQ(Audio::CountPlays("Sounds/candle"), 2);
}

TEST_F(Pickups, ACandleLightsOnceAndOnlyForTheSun) {
    auto* c = Build("Yokai/Candle", {0, 0})->GetComponentInChildren<CandleController>();
    Step(1);
    Flyer("Scissors", {-2, 0}, {10, 0});
    StepSeconds(0.5f);
    EXPECT_FALSE(c->onFire);
    EXPECT_TRUE(Log::Contains("Scissors"));  // every visitor is logged
    Flyer("Ball", {-2, 0}, {10, 0});
    Flyer("Ball", {2, 0.2f}, {-10, 0});
    StepSeconds(0.6f);
    EXPECT_TRUE(c->onFire);
    EXPECT_EQ(Settings::GetInt("Candle", 0), 1);
    EXPECT_EQ(Audio::CountPlays("Sounds/candle"), 1);
}

TEST_F(Pickups, AnUnlitCandleCanBeLitAgainAndCountsAgain) {
    auto* c = Build("Yokai/Candle", {0, 0})->GetComponentInChildren<CandleController>();
    Step(1);
    Flyer("Ball", {-2, 0}, {10, 0});
    StepSeconds(0.5f);
    c->Unlight();
    EXPECT_FALSE(Lit(c));
    EXPECT_TRUE(c->gameObject()->GetComponent<CircleCollider2D>()->enabled());
    Flyer("Ball", {2, 0}, {-10, 0});
    StepSeconds(0.5f);
    EXPECT_TRUE(c->onFire);
    EXPECT_EQ(Settings::GetInt("Candle", 0), 2);
}

TEST_F(Pickups, TheBlueFireTurnsTransparentWhenTheRunStartsAndStaysSo) {
    auto* fire = Build("Yokai/Bluefire", {0, 0})->GetComponentInChildren<FireController>();
    Step(2);
    ASSERT_TRUE(fire->spRenderer);
    Color before = fire->spRenderer->color;
    EXPECT_EQ(before.a, 1);
    gm->GameStart();
    Step(1);
    Color after = fire->spRenderer->color;
    EXPECT_EQ(after.a, 0);
    EXPECT_EQ(after.r, before.r);
    EXPECT_EQ(after.b, before.b);
    gm->status = GameMaster::STATUS::READY;
    Step(5);
    EXPECT_EQ(fire->spRenderer->color.a, 0);
}

TEST_F(Pickups, AFlowerSwaysWhenTheSunBrushesItAndSettlesAfterwards) {
    auto* flower = Build("Yokai/Flower", {0, -0.62f})->GetComponent<FlowerController>();
    Step(1);
    Flyer("Bomb", {-2, 0}, {10, 0});
    StepSeconds(0.5f);
    EXPECT_FALSE(flower->anim->GetBool("Touched"));
    Flyer("Ball", {-2, 0}, {10, 0});
    StepSeconds(0.3f);
    EXPECT_TRUE(flower->anim->GetBool("Touched"));
    EXPECT_EQ(flower->anim->currentState(), "Touched");
    StepSeconds(1.3f);  // the sway's end calls ChangeIdle
    EXPECT_FALSE(flower->anim->GetBool("Touched"));
    EXPECT_EQ(flower->anim->currentState(), "Idle");
}

class Citizens : public Pickups {
  protected:
    void SetUp() override {
        Pickups::SetUp();
        citizen = Build("Yokai/Citizens/Citizen_2", {0, 0})->GetComponent<CitizenController>();
        Step(3);  // past the first physics step, so that the body exists
    }
    CitizenController* citizen = nullptr;
};

TEST_F(Citizens, StandStillUntilBlownAway) {
    ASSERT_TRUE(citizen->rb);
    EXPECT_TRUE(citizen->rb->isKinematic());
    EXPECT_FALSE(citizen->col->enabled());
    StepSeconds(1);
    EXPECT_FLOAT_EQ(citizen->transform().position().y, 0);
}

TEST_F(Citizens, IdleAndHappyPickTheirVariantsFromTheirRanges) {
    std::set<int> idle, happy;
    for (int i = 0; i < 60; ++i) {
        citizen->Default();
        idle.insert(citizen->anim->GetInteger("num"));
        citizen->Happy();
        happy.insert(citizen->anim->GetInteger("num"));
    }
    EXPECT_EQ(idle, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(happy, (std::set<int>{0, 1}));
    Step(1);  // both triggers were set: the idle one goes first
    citizen->Happy();
    Step(1);
    EXPECT_EQ(citizen->anim->currentState().rfind("Happy", 0), 0u);
}

struct BlastCase {
    const char* what;
    Vector2 origin;
    float impulse, degrees;  // of the push, from +x
};

class Blast : public Citizens, public ::testing::WithParamInterface<BlastCase> {};

TEST_P(Blast, ThrowsTheCitizenAwayFromTheBlastAndUp) {
    citizen->Explode(GetParam().origin);
    ASSERT_FALSE(citizen->rb->isKinematic());
    EXPECT_TRUE(citizen->col->enabled());
    Step(1);  // the push lands once the capsule belongs to the body
    float g = Physics2D::gravity().y * Time::fixedDeltaTime();  // what one step of gravity added
    Vector2 push = (citizen->rb->velocity() - Vector2{0, g}) * citizen->rb->mass();
    EXPECT_NEAR(push.Magnitude(), GetParam().impulse, 0.05f);
    EXPECT_NEAR(std::atan2(push.y, push.x) * kRad2Deg, GetParam().degrees, 0.5f);
    EXPECT_EQ(citizen->anim->currentState().rfind("Dead", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Origins, Blast,
                         ::testing::Values(BlastCase{"below", {0, -2}, 20, 90},
                                           BlastCase{"level_on_the_left", {-3, 0}, 14.142f, 45},
                                           BlastCase{"level_on_the_right", {1, 0}, 14.142f, 135}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(Citizens, SceneEventsBlowFromANamedObject) {
    GameObject* bomb = CreateGameObject("BlastPoint");
    bomb->transform().SetPosition({0, -1, 0});
    citizen->ExplodeFrom("BlastPoint");
    Step(1);
    EXPECT_GT(citizen->rb->velocity().y, 0);
    EXPECT_NEAR(citizen->rb->velocity().x, 0, 1e-4f);
    Log::ClearRecent();
    citizen->ExplodeFrom("Nowhere");
    EXPECT_TRUE(Log::Contains("Nowhere"));
}

}  // namespace
