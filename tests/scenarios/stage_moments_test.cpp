// The end of a stage as the player sees it: cards ease in (also while paused), a clear
// bursts into stars and clears the HUD away, a sun that fell out of view comes back into it.
#include "gimmick/CandleController.h"
#include "platform/core/time.h"
#include "play/PopIn.h"
#include "play/TimeManager.h"
#include "scenarios/stage_fixture.h"

namespace {
using STATUS = GameMaster::STATUS;

TEST(PopInEase, GrowsOvershootsAndSettles) {
    PopIn p;
    EXPECT_FLOAT_EQ(p.ScaleAt(0), p.fromScale);
    EXPECT_FLOAT_EQ(p.ScaleAt(-0.1f), p.fromScale);  // still waiting out a delay
    float peak = 0;
    for (float t = 0; t <= p.duration; t += 0.01f) peak = std::max(peak, p.ScaleAt(t));
    EXPECT_GT(peak, 1.02f);
    EXPECT_LT(peak, 1.15f);
    EXPECT_FLOAT_EQ(p.ScaleAt(p.duration), 1);
    EXPECT_FLOAT_EQ(p.ScaleAt(5), 1);
    p.duration = 0;
    EXPECT_FLOAT_EQ(p.ScaleAt(0), 1);
}

class Moments : public StageScenario {
  protected:
    float CardScale(const std::string& panel) {
        return FindObject(panel + "/Card")->transform().localScale().x;
    }
};

TEST_F(Moments, ThePauseCardEasesInWhileTheGameStandsStill) {
    Load("main");
    Click("Canvas/StartPanel/Card/StartButton");
    StepSeconds(0.5f);
    FindObjectOfType<TimeManager>()->Pause();
    EXPECT_LT(CardScale("Canvas/PausePanel"), 0.8f);
    Step(10);
    EXPECT_GT(CardScale("Canvas/PausePanel"), 0.95f);
    StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(CardScale("Canvas/PausePanel"), 1);
    EXPECT_EQ(Time::timeScale(), 0);
}

TEST_F(Moments, AClearBurstsIntoStarsAndTheHudStepsAside) {
    Load("main");
    Click("Canvas/StartPanel/Card/StartButton");
    Step(2);
    Ball()->transform().SetPosition(FindObject("Goal")->transform().position());
    StepUntil([&] { return gm->status == STATUS::CLEARED; }, 1);
    Step(1);
    EXPECT_NE(FindObject("ClearBurst"), nullptr);
    StepSeconds(0.4f);
    EXPECT_FLOAT_EQ(FindObject("Canvas/HUD")->GetComponent<CanvasGroup>()->alpha, 0);
    StepUntil([&] { return Shown("Canvas/ClearPanel"); }, 6);
    EXPECT_LT(CardScale("Canvas/ClearPanel"), 0.8f);
    StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(CardScale("Canvas/ClearPanel"), 1);
}

TEST_F(Moments, ASunThatFellOutOfViewComesBackUpToFail) {
    Load("main");
    Click("Canvas/StartPanel/Card/StartButton");
    Step(2);
    BallController* sun = Ball();
    sun->transform().SetPosition({1, -9.2f, 0});
    StepUntil([&] { return gm->status == STATUS::FAILED; }, 1);
    StepSeconds(0.5f);
    Camera* cam = Camera::main();
    float bottom = cam->transform().position().y - cam->orthographicSize;
    EXPECT_GT(sun->transform().position().y, bottom + 0.5f);  // in view, with its sad face
    EXPECT_TRUE(sun->failEffect->activeSelf());
    EXPECT_GE(Audio::CountPlays("Sounds/collide"), 1);  // the thud
}
}  // namespace

namespace {
TEST_F(Moments, TheClearCardsSunWearsTheSkinThatWasPlayed) {
    for (const char* skin : {"01", "03", "99"}) {
        SCOPED_TRACE(skin);
        Settings::SetString("Skin", skin);
        Load("main");
        gm->clearPanel->SetActive(true);
        std::string nn = skin;
        auto sprite = [&](const char* path) {
            return FindObject(std::string("Canvas/ClearPanel/Card/Sun/") + path)
                ->GetComponent<Image>()
                ->sprite;
        };
        bool exists = std::string(skin) != "99";  // no such skin: the picture stays bare
        for (auto [path, suffix] : {std::pair{"eye1", "_0"}, {"eye2", "_1"}, {"eye2/eye3", "_2"}}) {
            auto s = sprite(path);
            EXPECT_EQ(bool(s), exists) << path;
            if (s) {
                EXPECT_EQ(s->name, "character_" + nn + suffix);
            }
        }
    }
}
}  // namespace

namespace {
// The clear card says how many candles were lit on the way: two of stage 5's three give
// "+2" by a candle; a clear that lit none shows no candle line.
TEST_F(Moments, TheClearCardShowsTheCandlesLitOnTheStage) {
    struct Case {
        int litCandles;
    } cases[] = {{2}, {0}};
    for (auto c : cases) {
        SCOPED_TRACE(c.litCandles);
        stageToPlay = 5;
        buildStage = true;
        Load("main");
        Click("Canvas/StartPanel/Card/StartButton");
        Step(2);
        auto candles = FindObjectsOfType<CandleController>();
        ASSERT_GE(candles.size(), 3u);
        for (int i = 0; i < c.litCandles; ++i) {
            Ball()->transform().SetPosition(candles[i]->transform().position());
            Ball()->rb->SetVelocity({0, 0});
            StepUntil([&] { return candles[i]->onFire; }, 0.5f);
            ASSERT_TRUE(candles[i]->onFire);
        }
        Ball()->transform().SetPosition(FindObject("Goal")->transform().position());
        StepUntil([&] { return Shown("Canvas/ClearPanel"); }, 6);
        Step(1);
        EXPECT_EQ(Shown("Canvas/ClearPanel/Card/Candles"), c.litCandles > 0);
        if (c.litCandles) {
            EXPECT_EQ(
                FindObject("Canvas/ClearPanel/Card/Candles/Count")->GetComponent<Text>()->text,
                "+" + std::to_string(c.litCandles));
        }
    }
}
}  // namespace
