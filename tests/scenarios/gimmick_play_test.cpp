// Gimmicks in play: a scene with gimmicks placed by hand played through a replay (a dragged
// candle, the sun bouncing on a bouncing wall until a breakable wall breaks, the candle lit
// and stored), the sound of whatever the ball hits, and only the sun clearing at the goal.
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "gimmick/BoundWallController.h"
#include "gimmick/BreakWallController.h"
#include "gimmick/CandleController.h"
#include "gimmick/GimmickSeController.h"
#include "platform/core/replay.h"
#include "scenarios/stage_fixture.h"
#include "support/run_command.h"

namespace {
const std::string kTrialReplay =
    std::string(SUNRISE_SOURCE_DIR) + "/tests/scenarios/replays/gimmick_trial.json";

Vector2 ToScreen(Vector2 w) {
    Vector3 s = Camera::main()->WorldToScreenPoint({w.x, w.y, 0});
    return {s.x, s.y};
}

class GimmickTrial : public StageScenario {};

TEST_F(GimmickTrial, TheReplaySlidesACandleIntoPlaceBreaksTheLidAndLightsIt) {
    std::string err;
    auto replay = Replay::Load(kTrialReplay, err);
    ASSERT_TRUE(replay) << err;
    Load("GimmickTrial");
    auto* candle = FindObject("SlidingCandle")->GetComponentInChildren<CandleController>();
    auto* lid = FindObject("Lid")->GetComponentInChildren<BreakWallController>();
    ASSERT_NE(candle, nullptr);
    ASSERT_NE(lid, nullptr);
    Ref<GameObject> lidObj(lid->gameObject());
    std::vector<int> hp{lid->HP};
    float candleXAtStart = 99;
    bool bouncedUp = false;
    for (long frame = 2; frame <= 600 && !candle->onFire; ++frame) {
        for (const ReplayEvent* e : replay->EventsAt(frame)) ApplyReplayEvent(*e, ToScreen);
        int bounces = Audio::CountPlays("Sounds/bounce1");
        Step(1);
        if (frame == 31) candleXAtStart = candle->transform().position().x;
        if (lid->HP != hp.back()) hp.push_back(lid->HP);
        // A ring of the bouncing wall under a falling sun sends it back up.
        if (Audio::CountPlays("Sounds/bounce1") > bounces &&
            gm->status == GameMaster::STATUS::START)
            bouncedUp = bouncedUp || Ball()->rb->velocity().y > 3;
    }
    EXPECT_NEAR(candleXAtStart, 0, 0.01f);  // dropped at x 0 before the start, and stayed
    EXPECT_NEAR(candle->transform().position().y, -2.4f, 0.01f);  // dragged along x only
    EXPECT_TRUE(bouncedUp);
    EXPECT_EQ(hp, (std::vector<int>{3, 2, 1, 0}));
    EXPECT_FALSE(lidObj->activeSelf());
    EXPECT_TRUE(candle->onFire);
    EXPECT_EQ(Settings::GetInt("Candle", 0), 1);
    EXPECT_EQ(Audio::CountPlays("Sounds/candle"), 1);
}

TEST(GimmickTrialExecutable, AHeadlessRunWithTheReplayStoresTheCandle) {
    TempDir data;
    std::string cmd = ProgramCommand("sunrise") + " --headless --scene GimmickTrial --replay " +
                      kTrialReplay + " --frames 500 --data-dir " + data.path() +
                      " --dump-settings " + (data / "settings.json") + " --log " +
                      (data / "log.txt");
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(data / "settings.json");
    auto dump = nlohmann::json::parse(in);
    EXPECT_EQ(dump["Candle"]["value"], 1);
}

class GimmickSounds : public StageScenario {};

struct HitCase {
    const char* what;
    bool onAncestor;  // the sound sits on the holder, the collider on its child
    int32_t seType;
    const char* clip;
};

class BallHits : public GimmickSounds, public ::testing::WithParamInterface<HitCase> {};

TEST_P(BallHits, TheBallPlaysTheSoundOfWhatItHits) {
    Load();
    Step(30);  // the sun settles on its ledge
    Vector3 sun = Ball()->transform().position();
    GameObject* holder = CreateGameObject("Lantern");
    holder->transform().SetPosition({sun.x, sun.y + 1.2f, 0});
    GameObject* body = CreateGameObject("Post", &holder->transform());
    body->tag = "Gimmick";
    body->AddComponent<BoxCollider2D>()->SetSize({1.2f, 0.4f});
    auto* se = (GetParam().onAncestor ? holder : body)->AddComponent<GimmickSeController>();
    se->type = static_cast<GimmickSeController::SE_TYPE>(GetParam().seType);
    Step(1);
    Audio::ClearEvents();
    ASSERT_TRUE(Click("Canvas/StartPanel/Card/StartButton"));
    StepSeconds(0.6f);  // the start hop meets the post
    EXPECT_GE(Audio::CountPlays(GetParam().clip), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, BallHits,
                         ::testing::Values(HitCase{"on_the_object_hit", false, 2,
                                                   "Sounds/noBounce"},
                                           HitCase{"on_its_ancestor", true, 4, "Sounds/spring"}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(GimmickSounds, HitsBeforeTheStartAreSilent) {
    Load();
    Vector3 sun = Ball()->transform().position();
    GameObject* block = Instantiate(TemplateRef("Yokai/Block"));
    block->transform().SetPosition({sun.x, sun.y + 1.5f, 0});
    // Dropped onto the resting sun before the run: the block is static, so the sun is
    // thrown up into it instead.
    Ball()->rb->SetVelocity({0, 10});
    StepSeconds(0.5f);
    EXPECT_EQ(Audio::CountPlays("Sounds/bounceHalf"), 0);
}

struct ThrownCase {
    const char* prefab;
};

class ThroughTheGoal : public StageScenario, public ::testing::WithParamInterface<ThrownCase> {};

TEST_P(ThroughTheGoal, OnlyTheSunClearsTheStage) {
    Load();
    ASSERT_TRUE(Click("Canvas/StartPanel/Card/StartButton"));
    Step(1);
    GameObject* trigger = FindWithTag("Goal");
    ASSERT_NE(trigger, nullptr);
    Ref<GameObject> goal(trigger);
    Vector3 g = trigger->transform().position();
    GameObject* thrown = Instantiate(TemplateRef(GetParam().prefab));
    ASSERT_NE(thrown, nullptr);
    thrown->transform().SetPosition({g.x, g.y + 1.2f, 0});
    thrown->GetComponent<BallController>()->SetStart();
    StepSeconds(2.0f);  // the first hop, then down through the goal's trigger
    EXPECT_LT(thrown->transform().position().y, g.y - 1);
    EXPECT_EQ(gm->status, GameMaster::STATUS::START);
    EXPECT_TRUE(goal);  // the trigger is still there for the sun
    EXPECT_FALSE(thrown->GetComponent<BallController>()->cantExplode);
}

INSTANTIATE_TEST_SUITE_P(Thrown, ThroughTheGoal,
                         ::testing::Values(ThrownCase{"Prefabs/BombLight"},
                                           ThrownCase{"Prefabs/Scissors"}));

}  // namespace

namespace {
class SettlingSun : public StageScenario {
  protected:
    // Stage `no` started, with the sun set down at `at`, at rest.
    void SetSunDown(int no, Vector2 at) {
        stageToPlay = no;
        buildStage = true;
        Load();
        ASSERT_TRUE(Click("Canvas/StartPanel/Card/StartButton"));
        Step(2);
        BallController* sun = Ball();
        ASSERT_NE(sun, nullptr);
        sun->transform().SetPosition({at.x, at.y, 0});
        sun->rb->SetVelocity({0, 0});
    }
    // How far the sun goes up and down, and sideways, over `seconds`.
    struct Span {
        float rise, drift;
    };
    Span Watch(float seconds) {
        float lo = 1e9f, hi = -1e9f, x0 = Ball()->transform().position().x, x1 = x0;
        for (int f = 0; f < seconds * 60 && Ball(); ++f) {
            Step(1);
            if (!Ball()) break;
            Vector3 p = Ball()->transform().position();
            lo = std::min(lo, p.y);
            hi = std::max(hi, p.y);
            x1 = p.x;
        }
        return {hi - lo, std::abs(x1 - x0)};
    }
};
}  // namespace

// A sun set down on gimmicks comes to rest there: a landing is no hit, and no push makes it
// hop for ever: on stage 24's block (top at y 5.5), and on stage 34 wedged between the
// bouncing circle and the side wall.
TEST_F(SettlingSun, ASunSetDownOnGimmicksComesToRest) {
    struct Case {
        int stage;
        Vector2 at;
    } cases[] = {{24, {-0.6f, 6.0f}}, {34, {-4.02f, 0}}};
    for (auto c : cases) {
        SetSunDown(c.stage, c.at);
        StepSeconds(2);  // lands
        Span later = Watch(3);
        EXPECT_LT(later.rise, 0.01f) << c.stage;
        EXPECT_LT(later.drift, 0.05f) << c.stage;
        EXPECT_EQ(gm->status, GameMaster::STATUS::START) << c.stage;
    }
}

// A real hit still gets its small push: dropped onto the same block from 2.5 units up, the
// sun leaves it about 2 units/s faster than the bounce alone sends it (the push is given
// after the contact's step, so it shows one step later).
TEST_F(SettlingSun, AHitOnAGimmickStillPushesTheSunUp) {
    SetSunDown(24, {-0.6f, 8.45f});
    float bounce = 0, pushed = 0;
    for (int f = 0; f < 60 && bounce <= 0; ++f) {
        float before = Ball()->rb->velocity().y;
        Step(1);
        float after = Ball()->rb->velocity().y;
        if (before < -BallController::kGimmickHitSpeed && after > 0) bounce = after;
    }
    ASSERT_GT(bounce, 0);
    Step(1);
    pushed = Ball()->rb->velocity().y;
    // One step of gravity (3 x 9.81 x 1/60) off, the push's 100 x 0.02 / 1 on.
    EXPECT_NEAR(pushed, bounce - 3 * 9.81f / 60 + 2, 0.3f);
}
