// The thrower in the real stage scene: the window opening while READY, throws paced by the
// villain's animation, the mirrored thrower, the stage maker's re-read and bad items.
#include <algorithm>

#include "platform/core/time.h"
#include "play/StartPipeController.h"
#include "scenarios/stage_fixture.h"

namespace {
using STATUS = GameMaster::STATUS;
using ITEM = StartPipeController::FALL_OBJECT;

class Thrower : public StageScenario {
  protected:
    // A thrower from the real template, placed at the top of the stage as a stage would.
    StartPipeController* Place(ITEM item, float bomNum, Vector3 scale = {1, 1, 1}) {
        GameObject* o = Instantiate(TemplateRef("Yokai/Thrower"), {-2.5f, 6.2f, 0}, Quaternion{});
        if (!o) return nullptr;
        o->transform().SetLocalScale(scale);
        auto* pipe = o->GetComponent<StartPipeController>();
        pipe->villanItem = item;
        pipe->bomNum = bomNum;
        return pipe;
    }
    // Thrown objects other than the scene's standing sun.
    std::vector<BallController*> Thrown() {
        std::vector<BallController*> out;
        for (auto* b : FindObjectsOfType<BallController>())
            if (b->gameObject()->name != "Ball") out.push_back(b);
        return out;
    }
    void StartRun() { ASSERT_TRUE(Click("Canvas/StartPanel/Card/StartButton")); }
    // Thrown objects made during the next `seconds`, counted by the frame each was made in.
    size_t ThrowsDuring(float seconds) {
        std::vector<long> frames;
        long from = Time::frameCount();
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            Step(1);
            for (auto* b : Thrown())
                if (b->createdFrame() > from &&
                    std::find(frames.begin(), frames.end(), b->createdFrame()) == frames.end())
                    frames.push_back(b->createdFrame());
        }
        return frames.size();
    }
};

TEST_F(Thrower, OpensItsWindowWhileReadyAndThrowsNothing) {
    Load();
    auto* pipe = Place(ITEM::BOMB_NORMAL, 1);
    ASSERT_NE(pipe, nullptr);
    StepSeconds(3);
    EXPECT_EQ(pipe->anim_w->currentState(), "Open");
    EXPECT_EQ(pipe->anim_v->currentState(), "Peek");
    EXPECT_TRUE(Thrown().empty());
    EXPECT_EQ(pipe->throwedNum, 0);
}

TEST_F(Thrower, BomNumOneThrowsOnceAtTheInstantiatePoint) {
    Load();
    auto* pipe = Place(ITEM::SCISSORS, 1);
    Step(2);
    StartRun();
    Step(1);
    EXPECT_EQ(pipe->throwedNum, 1);
    // The release comes part-way through the throw animation, not with the trigger.
    EXPECT_TRUE(Thrown().empty());
    float waited = StepUntil([&] { return !Thrown().empty(); }, 2);
    EXPECT_GT(waited, 0.3f);
    EXPECT_LT(waited, 0.6f);
    auto thrown = Thrown();
    ASSERT_EQ(thrown.size(), 1u);
    Vector3 mouth = pipe->transform().Find("InstantiatePoint")->position();
    EXPECT_NEAR(thrown[0]->transform().position().x, mouth.x, 0.1f);
    EXPECT_NEAR(thrown[0]->transform().position().y, mouth.y, 0.3f);
    EXPECT_EQ(ThrowsDuring(6), 0u);
    EXPECT_EQ(pipe->throwedNum, 1);
}

TEST_F(Thrower, BomNumZeroKeepsThrowingAtTheAnimationsPace) {
    Load();
    auto* pipe = Place(ITEM::SCISSORS, 0);
    // Scissors falling out would fail the run; this run is about the pace alone.
    FindObject("Stage/FallGameOverArea")->SetActive(false);
    Step(2);
    StartRun();
    std::vector<long> frames;
    for (int f = 0; f < 60 * 8; ++f) {
        Step(1);
        for (auto* b : Thrown())
            if (std::find(frames.begin(), frames.end(), b->createdFrame()) == frames.end())
                frames.push_back(b->createdFrame());
    }
    EXPECT_EQ(pipe->throwedNum, 60 * 8);  // a trigger on every frame of the run
    ASSERT_GE(frames.size(), 3u);
    std::sort(frames.begin(), frames.end());
    for (size_t i = 1; i < frames.size(); ++i)
        EXPECT_GT((frames[i] - frames[i - 1]) * kFrame, 1.5f);
}

TEST_F(Thrower, MirroredThrowerMirrorsTheObjectButNotItsVelocity) {
    Load();
    auto* pipe = Place(ITEM::SCISSORS, 1, {-1, 1, 1});
    pipe->initVelo = {2, 1};
    Step(1);
    pipe->throwBomb();
    auto thrown = Thrown();
    ASSERT_EQ(thrown.size(), 1u);
    EXPECT_EQ(thrown[0]->gameObject()->tag, "Scissors");
    EXPECT_FLOAT_EQ(thrown[0]->transform().localScale().x, -1);
    EXPECT_FLOAT_EQ(thrown[0]->transform().localScale().y, 1);
    Vector2 v = thrown[0]->rb->velocity();
    EXPECT_FLOAT_EQ(v.x, 2);
    EXPECT_FLOAT_EQ(v.y, 1);
}

TEST_F(Thrower, InTheStageMakerEachThrowRereadsThePointAndTheItem) {
    Load();
    gm->makeStage = true;
    auto* pipe = Place(ITEM::SCISSORS, 1);
    Step(1);
    pipe->throwBomb();
    pipe->transform().SetPosition({1.5f, 4.0f, 0});
    pipe->villanItem = ITEM::BOMB_LIGHT;
    pipe->throwBomb();
    auto thrown = Thrown();
    ASSERT_EQ(thrown.size(), 2u);
    EXPECT_EQ(thrown[0]->gameObject()->name, "Scissors");
    EXPECT_EQ(thrown[1]->gameObject()->name, "BombLight");
    Vector3 mouth = pipe->transform().Find("InstantiatePoint")->position();
    EXPECT_FLOAT_EQ(thrown[1]->transform().position().x, 1.5f);
    EXPECT_FLOAT_EQ(thrown[1]->transform().position().y, mouth.y);
}

TEST_F(Thrower, OutsideTheStageMakerTheFirstPointAndItemStay) {
    Load();
    auto* pipe = Place(ITEM::SCISSORS, 1);
    Step(1);
    Vector3 first = pipe->instantiateVec;
    pipe->transform().SetPosition({1.5f, 4.0f, 0});
    pipe->villanItem = ITEM::BOMB_LIGHT;
    pipe->throwBomb();
    auto thrown = Thrown();
    ASSERT_EQ(thrown.size(), 1u);
    EXPECT_EQ(thrown[0]->gameObject()->name, "Scissors");
    EXPECT_FLOAT_EQ(thrown[0]->transform().position().x, first.x);
}

TEST_F(Thrower, AnItemWithoutATemplateThrowsNothing) {
    Load();
    auto* pipe = Place(static_cast<ITEM>(9), 1);
    Step(1);
    EXPECT_TRUE(Log::Contains("no template for item 9"));
    pipe->throwBomb();
    EXPECT_TRUE(Thrown().empty());
}

TEST_F(Thrower, AThrownSunIsTheBallThatTheRunFollows) {
    Load();
    Destroy(FindObject("Ball"));  // a stage with a sun-throwing thrower has no standing sun
    auto* pipe = Place(ITEM::TAIYO, 1);
    Step(2);
    EXPECT_EQ(FindWithTag("Ball"), nullptr);
    StartRun();
    StepUntil([&] { return FindWithTag("Ball") != nullptr; }, 2);
    BallController* sun = Ball();
    ASSERT_NE(sun, nullptr);
    Step(1);
    EXPECT_TRUE(sun->firstjump);  // thrown during the run: the push on its first frame
    Step(2);                      // applied over the next physics step: -1 + 8 u/s
    EXPECT_GT(sun->rb->velocity().y, 5);
    EXPECT_EQ(pipe->throwedNum, 1);
}

// The thrower sets "throw" on the run's first bomNum frames (every frame for 0); the villain
// folds triggers set while it is busy into one, so counts above 1 give a second throw only.
TEST_F(Thrower, ThrowsPerRunByBomNum) {
    struct Case {
        float bomNum;
        size_t throws;
    };
    for (Case c : {Case{1, 1}, Case{2, 2}, Case{5, 2}, Case{0, 4}}) {
        SCOPED_TRACE(c.bomNum);
        Load();
        Place(ITEM::SCISSORS, c.bomNum);
        FindObject("Stage/FallGameOverArea")->SetActive(false);
        Step(1);
        StartRun();
        EXPECT_EQ(ThrowsDuring(8), c.throws);
    }
}

TEST_F(Thrower, AThrowerWithoutItsPartsSaysWhichIsMissingAndThrowsFromItsOwnPlace) {
    Load();
    GameObject* bare = CreateGameObject("BarePipe");
    bare->transform().SetPosition({1, 3, 0});
    auto* pipe = bare->AddComponent<StartPipeController>();
    pipe->fallObjects = {"Prefabs/Scissors"};
    pipe->villanItem = ITEM::BOMB_LIGHT;
    Step(1);
    EXPECT_TRUE(Log::Contains("thrower BarePipe has no child \"Window\""));
    EXPECT_TRUE(Log::Contains("thrower BarePipe has no child \"InstantiatePoint\""));
    StartRun();
    Step(5);  // no animators to tell: the run goes on without a throw
    EXPECT_TRUE(Thrown().empty());
    pipe->throwBomb();
    auto thrown = Thrown();
    ASSERT_EQ(thrown.size(), 1u);
    EXPECT_FLOAT_EQ(thrown[0]->transform().position().x, 1);
    EXPECT_FLOAT_EQ(thrown[0]->transform().position().y, 3);
}
}  // namespace
