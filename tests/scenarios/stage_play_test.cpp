// The stage scene "main" played headless: start, first jump, failure by falling, clear,
// explosions, the speed limit, restarts and candles.
#include <algorithm>

#include "feedback/VibrateScript.h"
#include "platform/audio/audio.h"
#include "platform/device/android_bridge.h"
#include "platform/ui/ui.h"
#include "progress/CandleManager.h"
#include "progress/ClearStageController.h"
#include "scenarios/stage_fixture.h"

namespace {
using STATUS = GameMaster::STATUS;

class StagePlay : public StageScenario {};

TEST_F(StagePlay, StartsReadyWithTheStartPanelAndLabels) {
    stageToPlay = 7;
    Load();
    EXPECT_EQ(gm->status, STATUS::READY);
    EXPECT_TRUE(gm->startPanel->activeSelf());
    EXPECT_FALSE(gm->clearPanel->activeSelf());
    EXPECT_FALSE(gm->failedPanel->activeSelf());
    EXPECT_FALSE(gm->TouchGuardPanel->activeSelf());
    for (auto& t : gm->stageNoTxts) EXPECT_EQ(t->text, "7");
    EXPECT_EQ(gm->NextstageNoTxt->text, "8");
    EXPECT_FALSE(Settings::HasKey("PlayedStage"));  // not built from a record
}

TEST_F(StagePlay, StartControlStartsTheRunAndGivesOneFirstJump) {
    Load();
    Step(30);  // the sun settles on its ledge
    BallController* ball = Ball();
    ASSERT_NE(ball, nullptr);
    EXPECT_FALSE(ball->firstjump);
    ASSERT_TRUE(Click("Canvas/StartPanel/Card/StartButton"));
    EXPECT_EQ(gm->status, STATUS::START);
    EXPECT_FALSE(Click("Canvas/StartPanel/Card/StartButton"));  // the card is on its way out
    Step(2);  // the push is applied over the next physics step: 400 * 0.02 / 1 = 8 u/s
    EXPECT_TRUE(ball->firstjump);
    float vy = ball->rb->velocity().y;
    EXPECT_GT(vy, 6.5f);
    EXPECT_LT(vy, 8.5f);
    for (int i = 0; i < 10; ++i) {  // still rising: gravity alone, no second push
        Step(1);
        EXPECT_LE(ball->rb->velocity().y, vy);  // 50 Hz physics: some frames have no step
        vy = ball->rb->velocity().y;
    }
    StepSeconds(1);
    EXPECT_EQ(Audio::CountPlays("Sounds/bounce1"), 1);
}

// START lets the card ease out: shrinking and fading, it takes no presses (a touch on it
// reaches the stage), then its panel is hidden with the card at rest for the next show.
// Shown again on the way out, it stays.
TEST_F(StagePlay, TheStartCardEasesOutTakingNoPressesAndStaysWhenShownAgain) {
    Load();
    Step(30);
    GameObject* card = FindObject("Canvas/StartPanel/Card");
    auto* group = card->GetComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr);
    GameObject* start = FindObject("Canvas/StartPanel/Card/StartButton");
    const Vector2 button = start->GetComponent<RectTransform>()->screenRect().center();
    auto onCard = [&] {
        for (GameObject* o = UI::RaycastTopmost(button); o; o = o->parentObject())
            if (o == card) return true;
        return false;
    };
    ASSERT_TRUE(onCard());
    ASSERT_TRUE(Click("Canvas/StartPanel/Card/StartButton"));
    Step(4);
    EXPECT_TRUE(gm->startPanel->activeSelf());
    EXPECT_LT(card->transform().localScale().x, 1.f);
    EXPECT_GT(card->transform().localScale().x, 0.85f);
    EXPECT_LT(group->alpha, 1.f);
    EXPECT_GT(group->alpha, 0.f);
    EXPECT_FALSE(onCard());
    StepSeconds(0.2f);
    EXPECT_FALSE(gm->startPanel->activeSelf());
    EXPECT_FLOAT_EQ(card->transform().localScale().x, 1.f);
    EXPECT_FLOAT_EQ(group->alpha, 1.f);
    EXPECT_TRUE(group->blocksRaycasts);
    EXPECT_TRUE(group->interactable);

    gm->ShowStartPanel(true);
    StepSeconds(0.5f);
    ASSERT_TRUE(gm->startPanel->activeSelf());
    gm->ShowStartPanel(false);
    Step(3);
    gm->ShowStartPanel(true);  // a retry while it was leaving
    StepSeconds(0.5f);
    EXPECT_TRUE(gm->startPanel->activeSelf());
    EXPECT_FLOAT_EQ(card->transform().localScale().x, 1.f);
    EXPECT_FLOAT_EQ(group->alpha, 1.f);
    EXPECT_TRUE(Click("Canvas/StartPanel/Card/StartButton"));
}

// Everything of the video offer (its button, the countdown badge, the refusal) lies on the
// failure card it stands on, once both have come in.
TEST_F(StagePlay, TheRetryOfferStaysOnTheFailureCard) {
    Load();
    gm->failedPanel->SetActive(true);
    StepSeconds(1);
    UIRect card =
        FindObject("Canvas/FailedPanel/Card")->GetComponent<RectTransform>()->screenRect();
    GameObject* offer = FindObject("Canvas/FailedPanel/RetryOffer");
    ASSERT_NE(offer, nullptr);
    auto parts = offer->GetComponentsInChildren<RectTransform>();
    ASSERT_GT(parts.size(), 3u);
    for (auto* part : parts) {
        if (part->gameObject() == offer) continue;
        UIRect r = part->screenRect();
        EXPECT_GE(r.xMin(), card.xMin() - 0.5f) << part->gameObject()->Path();
        EXPECT_LE(r.xMax(), card.xMax() + 0.5f) << part->gameObject()->Path();
        EXPECT_GE(r.yMin(), card.yMin() - 0.5f) << part->gameObject()->Path();
        EXPECT_LE(r.yMax(), card.yMax() + 0.5f) << part->gameObject()->Path();
    }
}

TEST_F(StagePlay, FallingOutFailsAtOnceAndShowsTheFailurePanelThreeSecondsLater) {
    Load();
    Click("Canvas/StartPanel/Card/StartButton");
    BallController* ball = Ball();
    ball->transform().SetPosition({3.0f, -6.0f, 0});  // beside the ledge, over the pit
    float toFail = StepUntil([&] { return gm->status == STATUS::FAILED; }, 3);
    ASSERT_EQ(gm->status, STATUS::FAILED);
    EXPECT_LT(toFail, 1.5f);
    EXPECT_EQ(ball->status, BallController::STATUS::DEAD);
    EXPECT_TRUE(ball->fallFailEffect->activeSelf());
    EXPECT_TRUE(ball->failEffect->activeSelf());
    EXPECT_TRUE(gm->TouchGuardPanel->activeSelf());
    Ref<GameObject> ballObj(ball->gameObject());
    float toPanel = StepUntil([&] { return gm->failedPanel->activeSelf(); }, 5);
    EXPECT_NEAR(toPanel, 3.0f, 0.05f);
    EXPECT_FALSE(ballObj);  // destroyed two seconds after the fall
    EXPECT_FALSE(gm->TouchGuardPanel->activeSelf());
    EXPECT_EQ(gm->status, STATUS::FAILED);  // the failure sequence leaves the status alone
    EXPECT_EQ(Audio::CountPlays("Sounds/fall"), 1);
}

TEST_F(StagePlay, ReachingTheGoalClearsWithTenPushesAndTheClearPanelFourSecondsLater) {
    Load();
    Click("Canvas/StartPanel/Card/StartButton");
    Step(1);
    BallController* ball = Ball();
    GameObject* goal = FindObject("Goal");
    Vector3 g = goal->transform().position();
    ball->transform().SetPosition({g.x, g.y - 1.2f, 0});
    ball->rb->SetVelocity({0, 8});
    Ref<GameObject> trigger(FindObject("Goal/GoalTrigger"));
    ASSERT_TRUE(trigger);
    float toClear = StepUntil([&] { return gm->status == STATUS::CLEARED; }, 2);
    ASSERT_EQ(gm->status, STATUS::CLEARED);
    EXPECT_LT(toClear, 0.5f);
    EXPECT_TRUE(ball->cantExplode);
    EXPECT_TRUE(gm->TouchGuardPanel->activeSelf());
    Step(1);
    EXPECT_FALSE(trigger);                             // the goal cannot be entered twice
    EXPECT_EQ(Settings::GetString("ClearStage"), "");  // stored when the rise ends
    float toPanel = StepUntil([&] { return gm->clearPanel->activeSelf(); }, 6) + kFrame;
    EXPECT_NEAR(toPanel, 4.0f, 0.06f);
    EXPECT_TRUE(ball->clearEffect->activeSelf());
    EXPECT_TRUE(ball->rb->isKinematic());
    EXPECT_EQ(Settings::GetString("ClearStage"), "{\"clearStageNos\":[1]}");
    EXPECT_FALSE(gm->TouchGuardPanel->activeSelf());
    EXPECT_EQ(Audio::CountPlays("Sounds/clear"), 1);
}

TEST_F(StagePlay, ABombExplosionTakesEveryThrownObjectAndShowsTheFailurePanel) {
    Load();
    Click("Canvas/StartPanel/Card/StartButton");
    GameObject* bomb =
        Instantiate(TemplateRef("Prefabs/Bomb"), Vector3{-2, 2, 0}, Quaternion::Identity());
    GameObject* scissors =
        Instantiate(TemplateRef("Prefabs/Scissors"), Vector3{2, 2, 0}, Quaternion::Identity());
    GameObject* survivor =
        Instantiate(TemplateRef("Prefabs/BombLight"), Vector3{0, 3, 0}, Quaternion::Identity());
    ASSERT_TRUE(bomb && scissors && survivor);
    survivor->GetComponent<BallController>()->NotBomb();
    Step(1);
    Ref<GameObject> b(bomb), s(scissors), ball(Ball()->gameObject()), kept(survivor);
    Audio::ClearEvents();
    bomb->GetComponent<BallController>()->Explode();
    EXPECT_TRUE(Log::Contains("GameOver"));
    // The burst sun fails the run as a fall does: at once, for everything that looks.
    EXPECT_EQ(gm->status, STATUS::FAILED);
    EXPECT_EQ(gm->failCause, GameMaster::FAIL_CAUSE::BOMB);
    StepSeconds(0.52f);
    EXPECT_FALSE(b);
    EXPECT_FALSE(s);
    EXPECT_FALSE(ball);
    EXPECT_TRUE(kept);
    float toPanel = StepUntil([&] { return gm->failedPanel->activeSelf(); }, 3) + 0.52f;
    EXPECT_NEAR(toPanel, 1.0f, 0.05f);
    Step(300);
    EXPECT_EQ(gm->status, STATUS::FAILED);
    EXPECT_EQ(Audio::CountPlays("Sounds/collide"), 0) << "a blast, not a landing: no thud";
}

// What falls out of the stage: the sun and every bomb fail the run (cleanly, with no error
// from their animations), scissors are simply gone.
TEST_F(StagePlay, OnlyTheSunAndBombsFailTheRunByFallingOut) {
    struct Case {
        const char* thrown;  // empty: the sun itself
        bool fails;
    };
    for (Case c : {Case{"", true}, Case{"Prefabs/BombLight", true}, Case{"Prefabs/Bomb", true},
                   Case{"Prefabs/BombHeavy", true}, Case{"Prefabs/BombTime", true},
                   Case{"Prefabs/Scissors", false}}) {
        SCOPED_TRACE(*c.thrown ? c.thrown : "the sun");
        Load();
        Click("Canvas/StartPanel/Card/StartButton");
        Step(1);
        GameObject* obj = *c.thrown ? Instantiate(TemplateRef(c.thrown), Vector3{2.5f, -7.5f, 0},
                                                  Quaternion::Identity())
                                    : Ball()->gameObject();
        ASSERT_NE(obj, nullptr);
        obj->transform().SetPosition({2.5f, -7.5f, 0});  // beside the ledge, over the drop
        Log::ClearRecent();
        StepSeconds(1.5f);
        EXPECT_EQ(gm->status == STATUS::FAILED, c.fails);
        for (auto& line : Log::Recent()) EXPECT_NE(line.rfind("error: ", 0), 0u) << line;
    }
}

// A bomb still about when the sun reaches the goal, whether it blows up or falls out of the
// stage: the clearing sun is spared, the failure panel never covers the clear and the clear
// stays stored.
TEST_F(StagePlay, ABombBlowingOrFallingOutAfterTheClearLeavesTheClearStanding) {
    for (bool fallsOut : {false, true}) {
        SCOPED_TRACE(fallsOut ? "falls out" : "blows up");
        world.reset();
        Settings::DeleteAll();
        Load();
        Click("Canvas/StartPanel/Card/StartButton");
        Step(1);
        BallController* ball = Ball();
        Vector3 g = FindObject("Goal")->transform().position();
        ball->transform().SetPosition({g.x, g.y - 1.2f, 0});
        ball->rb->SetVelocity({0, 8});
        StepUntil([&] { return gm->status == STATUS::CLEARED; }, 2);
        ASSERT_EQ(gm->status, STATUS::CLEARED);
        GameObject* bomb =
            Instantiate(TemplateRef("Prefabs/Bomb"), Vector3{-2, fallsOut ? -7.5f : 0.f, 0},
                        Quaternion::Identity());
        ASSERT_NE(bomb, nullptr);
        Ref<GameObject> sun(ball->gameObject());
        if (fallsOut) {
            bomb->GetComponent<Rigidbody2D>()->SetVelocity({0, -12});
        } else {
            bomb->GetComponent<Rigidbody2D>()->SetKinematic(true);
            Step(1);
            bomb->GetComponent<BallController>()->Explode();
        }
        StepUntil([&] { return gm->clearPanel->activeSelf(); }, 7);
        StepSeconds(2.5f);
        EXPECT_TRUE(sun);
        EXPECT_TRUE(gm->clearPanel->activeSelf());
        EXPECT_FALSE(gm->failedPanel->activeSelf());
        EXPECT_EQ(gm->status, STATUS::CLEARED);
        EXPECT_EQ(Settings::GetString("ClearStage"), "{\"clearStageNos\":[1]}");
    }
}

TEST_F(StagePlay, ContactsWhileReadyAreIgnored) {
    Settings::SetInt("Vibration", 1);
    Load();
    AndroidBridge::ClearCalls();
    BallController* ball = Ball();
    ball->transform().SetPosition({0, -4.5f, 0});  // drops onto the ledge while READY
    StepSeconds(1.0f);
    EXPECT_TRUE(AndroidBridge::Vibrations().empty());
    EXPECT_FALSE(ball->isVibrate);
    Click("Canvas/StartPanel/Card/StartButton");
    StepSeconds(1.5f);  // the first jump lands the sun on the ledge again
    EXPECT_FALSE(AndroidBridge::Vibrations().empty());
    EXPECT_EQ(AndroidBridge::Vibrations().front(), 30);
    EXPECT_TRUE(ball->isVibrate);
}

TEST_F(StagePlay, SpeedLimitScalesDownOnlyAboveTwelve) {
    Load();
    BallController* ball = Ball();
    struct Case {
        Vector2 v, expected;
    } cases[] = {
        {{9, 9}, {8.485f, 8.485f}}, {{0, 12}, {0, 12}}, {{-3, 4}, {-3, 4}}, {{0, -30}, {0, -12}}};
    for (auto& c : cases) {
        ball->rb->SetVelocity(c.v);
        ball->Update();
        EXPECT_NEAR(ball->rb->velocity().x, c.expected.x, 0.01f);
        EXPECT_NEAR(ball->rb->velocity().y, c.expected.y, 0.01f);
    }
}

TEST_F(StagePlay, InitializeHidesTheFailurePanelAndStartsAfterTheReadyWait) {
    Load();
    gm->failedPanel->SetActive(true);
    gm->isPlayFailSe = true;
    gm->Initialize();
    EXPECT_FALSE(gm->failedPanel->activeSelf());
    EXPECT_EQ(gm->status, STATUS::READY);
    float toStart = StepUntil([&] { return gm->status == STATUS::START; }, 3);
    EXPECT_NEAR(toStart, 1.2f, 0.05f);
    EXPECT_FALSE(gm->isPlayFailSe);  // reset after one second
    // Without the failure panel shown, nothing else changes; the run starts again.
    gm->status = STATUS::READY;
    gm->Initialize();
    EXPECT_FALSE(gm->failedPanel->activeSelf());
    EXPECT_NEAR(StepUntil([&] { return gm->status == STATUS::START; }, 3), 1.2f, 0.05f);
}

TEST_F(StagePlay, FailureSoundPlaysOnceUntilReset) {
    Load();
    gm->GameOver();
    gm->GameOver();
    EXPECT_EQ(Audio::CountPlays("Sounds/fail"), 1);
}

TEST_F(StagePlay, PlusCandleStoresAndShowsTheNewCount) {
    Settings::SetInt("Candle", 500);
    Load();
    gm->PlusCandle(-300);
    EXPECT_EQ(Settings::GetInt("Candle"), 200);
    EXPECT_EQ(gm->candleCountText->text, "200");
    Step(1);
    EXPECT_EQ(gm->candleCountText->text, "200");
}
}  // namespace
