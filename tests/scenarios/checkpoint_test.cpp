// Checkpoints, restarts and pause in the real stage scene, with checkpoints placed from
// their template as the stage builder places them.
#include "ads/GoogleMobileAdManager.h"
#include "gimmick/BreakWallController.h"
#include "gimmick/CandleController.h"
#include "platform/core/time.h"
#include "platform/device/ads.h"
#include "play/CheckpointController.h"
#include "play/Reload.h"
#include "play/TimeManager.h"
#include "progress/CandleManager.h"
#include "rope/RopeBehavior.h"
#include "rope/RopeController.h"
#include "scenarios/stage_fixture.h"

namespace {
using STATUS = GameMaster::STATUS;

class Checkpoints : public StageScenario {
  protected:
    void SetUp() override {
        StageScenario::SetUp();
        Ads::ResetForTesting();
    }
    void TearDown() override {
        StageScenario::TearDown();
        Ads::ResetForTesting();
    }
    void StartStage() {
        Load("main");
        ASSERT_TRUE(Click("Canvas/StartPanel/Card/StartButton"));
        Step(2);
    }
    CheckpointController* PlaceCheckpoint(Vector2 at) {
        GameObject* c = Instantiate(TemplateRef("Yokai/Checkpoint"), Vector3{at.x, at.y, 0},
                                    Quaternion::Identity());
        Step(1);
        return c->GetComponent<CheckpointController>();
    }
    // The sun flies into a checkpoint's lantern.
    void Touch(CheckpointController* c) {
        BallController* b = Ball();
        b->transform().SetPosition(c->transform().position() + Vector3{0.3f, 0.9f, 0});
        b->rb->SetVelocity({0, 0});
        Step(3);
    }
    void FailAndWaitForThePanel() {
        Ball()->transform().SetPosition({0, -9.6f, 0});
        StepUntil([&] { return Shown("Canvas/FailedPanel"); }, 5);
        ASSERT_TRUE(Shown("Canvas/FailedPanel"));
    }
    bool SmokeShown(CheckpointController* c) { return c->smoke && c->smoke->activeInHierarchy(); }
    // The stage controller of the scene as it is now (a reload makes a new one).
    GameMaster* Master() { return FindObjectOfType<GameMaster>(); }
};

TEST_F(Checkpoints, TheLastCheckpointReachedIsWhereANewSunStandsAfterAFailure) {
    StartStage();
    CheckpointController* a = PlaceCheckpoint({-2.5f, -3});
    CheckpointController* b = PlaceCheckpoint({2, 0.5f});
    EXPECT_FALSE(SmokeShown(a));
    Touch(a);
    EXPECT_TRUE(a->thisCheckpointUsed);
    EXPECT_TRUE(SmokeShown(a));
    EXPECT_EQ(PlayedStage::Current().restartPoint.get(), a->gameObject());
    Touch(b);
    Touch(a);  // reached before: changes nothing
    EXPECT_EQ(PlayedStage::Current().restartPoint.get(), b->gameObject());
    EXPECT_TRUE(SmokeShown(a) && SmokeShown(b));

    FailAndWaitForThePanel();
    ASSERT_EQ(Ball(), nullptr);
    ASSERT_TRUE(Click("Canvas/FailedPanel/Card/Retry"));
    BallController* sun = Ball();
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->transform().parent(), &b->transform());
    Vector3 bp = b->transform().position();
    EXPECT_NEAR(sun->transform().position().x, bp.x, 1e-4f);
    EXPECT_NEAR(sun->transform().position().y, bp.y + 1, 1e-4f);
    Vector3 cam = Camera::main()->transform().position();
    EXPECT_NEAR(cam.x, bp.x, 1e-4f);
    EXPECT_NEAR(cam.y, bp.y + 4, 1e-4f);
    Step(1);
    EXPECT_TRUE(Log::Contains("checkpoint"));
    EXPECT_FALSE(Shown("Canvas/FailedPanel"));
    EXPECT_TRUE(Shown("Canvas/StartPanel"));
    EXPECT_EQ(gm->status, STATUS::FAILED);  // until the run starts again
    EXPECT_EQ(PlayedStage::Current().parkedStatus, STATUS::READY);
    // It settles on the checkpoint's perch, and the run starts from there with a first jump.
    StepSeconds(1);
    EXPECT_NEAR(sun->transform().position().y, bp.y + 0.45f, 0.05f);
    ASSERT_TRUE(Click("Canvas/StartPanel/Card/StartButton"));
    Step(2);
    EXPECT_EQ(gm->status, STATUS::START);
    EXPECT_TRUE(sun->firstjump);
    EXPECT_GT(sun->rb->velocity().y, 1.0f);
}

TEST_F(Checkpoints, ARestartTakesAwayEveryRopeWholeWithItsAnchors) {
    StartStage();
    CheckpointController* c = PlaceCheckpoint({0, -1});
    Touch(c);
    Stroke({-2.5f, 3}, {-0.5f, 3});
    Stroke({1, 3.5f}, {3, 3.5f});
    FindObjectsOfType<RopeBehavior>().front()->Broken(true);  // one is mid-break
    Step(2);
    Down({-3, -4});  // and one is still being drawn
    Step(3);
    Move({-1, -4.5f});
    Step(2);
    ASSERT_EQ(FindObjectsOfType<RopeBehavior>().size(), 3u);
    FailAndWaitForThePanel();
    ASSERT_TRUE(Click("Canvas/FailedPanel/Card/Retry"));
    Step(1);
    EXPECT_TRUE(FindObjectsOfType<RopeBehavior>().empty());
    EXPECT_TRUE(FindObjectsOfType<RopeController>().empty());
    EXPECT_TRUE(FindGameObjectsWithTag("Rope").empty());
}

TEST_F(Checkpoints, ARestartStandsBrokenWallsUpAndPutsCandlesOutButKeepsTheirCount) {
    // Built with the stage, as the builder does, before the first frame.
    GameObject *wallRoot = nullptr, *candleRoot = nullptr;
    Load("main", [&] {
        wallRoot = Instantiate(TemplateRef("Yokai/BreakWall"), Vector3{2.5f, 3, 0},
                               Quaternion::Identity());
        candleRoot =
            Instantiate(TemplateRef("Yokai/Candle"), Vector3{-2.5f, 2, 0}, Quaternion::Identity());
    });
    ASSERT_TRUE(Click("Canvas/StartPanel/Card/StartButton"));
    Step(2);
    auto* wall = wallRoot->GetComponentInChildren<BreakWallController>();
    auto* candle = candleRoot->GetComponentInChildren<CandleController>();
    ASSERT_TRUE(wall && candle);
    Touch(PlaceCheckpoint({0, -2}));
    // The sun lights the candle; the wall is broken (as three hits leave it).
    int before = CandleManager::GetCandleCount();
    Ball()->transform().SetPosition(candle->transform().position());
    Step(3);
    ASSERT_TRUE(candle->onFire);
    EXPECT_EQ(CandleManager::GetCandleCount(), before + 1);
    wall->HP = 0;
    wall->gameObject()->SetActive(false);
    FailAndWaitForThePanel();
    ASSERT_TRUE(Click("Canvas/FailedPanel/Card/Retry"));
    Step(1);
    EXPECT_TRUE(wall->gameObject()->activeInHierarchy());
    EXPECT_EQ(wall->HP, 3);
    EXPECT_FALSE(candle->onFire);
    EXPECT_FALSE(
        candle->transform().GetChild(0)->GetChild(0)->gameObject()->activeSelf());  // flame out
    EXPECT_EQ(CandleManager::GetCandleCount(), before + 1);                         // still counted
}

TEST_F(Checkpoints, RestartFromThePausePanelMovesTheSunThatIsInPlay) {
    StartStage();
    CheckpointController* c = PlaceCheckpoint({-2, 1});
    Touch(c);
    BallController* sun = Ball();
    sun->transform().SetPosition({1, -2, 0});
    sun->rb->SetVelocity({2, 5});
    ASSERT_TRUE(Click("Canvas/HUD/PauseButton"));
    Step(1);
    EXPECT_EQ(gm->status, STATUS::PAUSE);
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(Shown("Canvas/PausePanel"));
    // RETRY (from the checkpoint) and START OVER read apart by their icons too.
    auto icon = [&](const char* button) {
        auto* img = FindObject(std::string("Canvas/PausePanel/Card/") + button + "/Icon")
                        ->GetComponent<Image>();
        return img && img->sprite ? img->sprite->name : std::string();
    };
    EXPECT_EQ(icon("RestartButton"), "icon_checkpoint");
    EXPECT_EQ(icon("StartOverButton"), "icon_retry");
    ASSERT_TRUE(Click("Canvas/PausePanel/Card/RestartButton"));
    Step(1);
    EXPECT_FALSE(Log::Contains("checkpoint"));
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(Ball(), sun);  // the same sun, stopped and moved
    EXPECT_NEAR(sun->transform().position().x, -2, 0.05f);
    EXPECT_FALSE(Shown("Canvas/PausePanel"));
    EXPECT_TRUE(Shown("Canvas/StartPanel"));
    EXPECT_EQ(gm->status, STATUS::PAUSE);
    EXPECT_FALSE(sun->firstjump);
    ASSERT_TRUE(Click("Canvas/StartPanel/Card/StartButton"));
    Step(1);
    EXPECT_EQ(gm->status, STATUS::START);
}

TEST_F(Checkpoints, WithoutACheckpointARestartReloadsTheStage) {
    StartStage();
    Stroke({-1.5f, 2}, {1.5f, 2});
    FailAndWaitForThePanel();
    GameMaster* before = gm;
    ASSERT_TRUE(Click("Canvas/FailedPanel/Card/Retry"));
    Step(2);
    EXPECT_TRUE(Log::Contains("reload"));
    EXPECT_NE(Master(), before);
    EXPECT_EQ(Master()->status, STATUS::READY);
    EXPECT_TRUE(Shown("Canvas/StartPanel"));
    EXPECT_TRUE(FindObjectsOfType<RopeBehavior>().empty());
    EXPECT_NE(Ball(), nullptr);
}

TEST_F(Checkpoints, AReloadWaitsForAnInterstitialShownOnTheWay) {
    StartStage();
    StepSeconds(1);  // the interstitial has loaded
    FailAndWaitForThePanel();
    GameMaster* before = gm;
    AdSession::Current().insteOK = true;  // its interval is over
    ASSERT_TRUE(Click("Canvas/FailedPanel/Card/Retry"));
    Step(30);
    ASSERT_TRUE(Ads::InterstitialOnScreen());
    EXPECT_EQ(Master(), before);
    Ads::CloseFullScreenAd();
    Step(3);
    EXPECT_NE(Master(), before);
    EXPECT_TRUE(Log::Contains("reload"));
}

TEST_F(Checkpoints, StartingOverForgetsTheCheckpoint) {
    StartStage();
    Touch(PlaceCheckpoint({0, 0}));
    ASSERT_TRUE(PlayedStage::Current().restartPoint);
    ASSERT_TRUE(Click("Canvas/HUD/PauseButton"));
    Step(1);
    ASSERT_TRUE(Click("Canvas/PausePanel/Card/StartOverButton"));
    Step(2);
    EXPECT_FALSE(PlayedStage::Current().restartPoint);
    EXPECT_EQ(Master()->status, STATUS::READY);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(Shown("Canvas/PausePanel"));
}

TEST_F(Checkpoints, PauseParksTheStatusAndResumeGivesItBack) {
    struct Case {
        const char* name;
        bool started;
        int pauses;
        STATUS after;
    } cases[] = {{"during READY", false, 1, STATUS::READY},
                 {"during the run", true, 1, STATUS::START},
                 {"paused twice", true, 2, STATUS::PAUSE}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load("main");
        if (c.started) Click("Canvas/StartPanel/Card/StartButton");
        Step(1);
        auto* tm = FindObjectOfType<TimeManager>();
        ASSERT_NE(tm, nullptr);
        for (int i = 0; i < c.pauses; ++i) tm->Pause();
        Step(1);
        EXPECT_EQ(gm->status, STATUS::PAUSE);
        EXPECT_EQ(Time::timeScale(), 0);
        Log::ClearRecent();
        ASSERT_TRUE(Click("Canvas/PausePanel/Card/ResumeButton"));
        Step(1);
        EXPECT_EQ(gm->status, c.after);
        EXPECT_EQ(Time::timeScale(), 1);
        EXPECT_TRUE(Log::Contains("time"));
        EXPECT_FALSE(Shown("Canvas/PausePanel"));
    }
}

TEST_F(Checkpoints, PausingHoldsTheSunMidFlightAndTheStartWait) {
    StartStage();
    BallController* sun = Ball();
    sun->transform().SetPosition({0.5f, 0, 0});
    sun->rb->SetVelocity({1, 6});
    Step(5);
    ASSERT_TRUE(Click("Canvas/HUD/PauseButton"));
    Step(1);
    Vector3 held = sun->transform().position();
    Vector2 speed = sun->rb->velocity();
    StepSeconds(3);
    EXPECT_EQ(sun->transform().position(), held);
    ASSERT_TRUE(Click("Canvas/PausePanel/Card/ResumeButton"));
    Step(1);
    EXPECT_EQ(gm->status, STATUS::START);
    EXPECT_NEAR(sun->rb->velocity().y, speed.y, 0.7f);  // one step of gravity at most
    Step(5);
    EXPECT_NE(sun->transform().position(), held);

    // The 1.2 s wait of a restart through Initialize stands still while paused.
    Load("main");
    gm->Initialize();
    StepSeconds(0.5f);
    FindObjectOfType<TimeManager>()->Pause();
    StepSeconds(2);
    FindObjectOfType<TimeManager>()->SetNormalTimescale();
    EXPECT_EQ(gm->status, STATUS::READY);
    StepSeconds(0.8f);
    EXPECT_EQ(gm->status, STATUS::START);
}

TEST_F(Checkpoints, LeavingTheAppPausesAStageInPlayOnly) {
    struct Case {
        const char* name;
        STATUS status;
        bool pauses;
    } cases[] = {{"ready", STATUS::READY, true},
                 {"in play", STATUS::START, true},
                 {"failed", STATUS::FAILED, false},
                 {"cleared", STATUS::CLEARED, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load("main");
        gm->status = c.status;
        Application::SetPaused(true);
        Step(1);
        Application::SetPaused(false);
        Step(1);
        EXPECT_EQ(gm->status, c.pauses ? STATUS::PAUSE : c.status);
        EXPECT_EQ(Shown("Canvas/PausePanel"), c.pauses);
        EXPECT_EQ(Time::timeScale(), c.pauses ? 0 : 1);  // back in the app, still paused
        if (c.pauses) {
            ASSERT_TRUE(Click("Canvas/PausePanel/Card/ResumeButton"));
            Step(1);
            EXPECT_EQ(gm->status, c.status);
        }
    }
}
}  // namespace

namespace {
// The practice scenes are not in the build order; starting over reloads them all the same.
TEST_F(Checkpoints, EveryStageSceneStartsOverAsItself) {
    for (const char* scene : {"main", "snapDraw"}) {
        SCOPED_TRACE(scene);
        Load(scene);
        Log::ClearRecent();
        GameMaster* before = gm;
        ASSERT_TRUE(Click("Canvas/HUD/PauseButton"));
        ASSERT_TRUE(Click("Canvas/PausePanel/Card/StartOverButton"));
        Step(2);
        EXPECT_NE(Master(), before);
        EXPECT_EQ(SceneManager::GetActiveScene()->name(), scene);
        for (auto& line : Log::Recent()) EXPECT_NE(line.rfind("error: ", 0), 0u) << line;
        ASSERT_TRUE(Click("Canvas/HUD/PauseButton"));
        ASSERT_TRUE(Click("Canvas/PausePanel/Card/RestartButton"));  // no checkpoint: a reload
        Step(2);
        EXPECT_EQ(SceneManager::GetActiveScene()->name(), scene);
        for (auto& line : Log::Recent()) EXPECT_NE(line.rfind("error: ", 0), 0u) << line;
    }
}
}  // namespace

namespace {
TEST_F(Checkpoints, TheMapFromThePausePanelOpensRunning) {
    StartStage();
    ASSERT_TRUE(Click("Canvas/HUD/PauseButton"));
    ASSERT_EQ(Time::timeScale(), 0);
    ASSERT_TRUE(Click("Canvas/PausePanel/Card/MapButton"));
    Step(3);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "StageSelect");
    EXPECT_EQ(Time::timeScale(), 1);
}
}  // namespace
