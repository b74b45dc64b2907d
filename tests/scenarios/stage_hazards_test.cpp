// The thrown hazards of the shipped stages, built from their records: a bomb comes to rest
// on the ledge its stage gives it and blows there (a race, not a fall), and scissors drop
// through the stage, cut the rope in their way and leave without failing the run.
#include <algorithm>
#include <vector>

#include "rope/RopeBehavior.h"
#include "scenarios/stage_fixture.h"

namespace {
using STATUS = GameMaster::STATUS;

class ShippedHazards : public StageScenario {
  protected:
    void Start(int stage) {
        stageToPlay = stage;
        buildStage = true;
        Log::ClearRecent();
        Load();
        ASSERT_TRUE(Click("Canvas/StartPanel/Card/StartButton"));
    }
    // Thrown objects other than the sun carrying `tag` ("Untagged" for bombs).
    std::vector<BallController*> Thrown(const char* tag) {
        std::vector<BallController*> out;
        for (auto* b : FindObjectsOfType<BallController>())
            if (b->gameObject()->CompareTag(tag)) out.push_back(b);
        return out;
    }
};

TEST_F(ShippedHazards, ABombRestsOnItsLedgeUntilItBlows) {
    for (int stage : {19, 29}) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        Start(stage);
        StepSeconds(1.0f);
        auto bombs = Thrown("Untagged");
        ASSERT_EQ(bombs.size(), 1u);
        Ref<GameObject> bomb(bombs[0]->gameObject());
        Vector3 at;
        STATUS before = gm->status;
        for (int f = 0; f < 60 * 8 && bomb && !Log::Contains("GameOver"); ++f) {
            at = bomb->transform().position();
            before = gm->status;
            Step(1);
        }
        EXPECT_TRUE(Log::Contains("GameOver")) << "the fuse burnt down";
        EXPECT_GT(at.y, 0.f) << "it blew high on its ledge, not below the stage";
        EXPECT_EQ(before, STATUS::START) << "no fall failed the run first";
        // The blast bursts the sun, and that is a failure like a fall, from its frame on.
        EXPECT_EQ(gm->status, STATUS::FAILED);
        EXPECT_EQ(gm->failCause, GameMaster::FAIL_CAUSE::BOMB);
        for (int f = 0; f < 300; ++f) {
            Step(1);
            ASSERT_EQ(gm->status, STATUS::FAILED) << f << " frames after the blast";
        }
        EXPECT_TRUE(Shown("Canvas/FailedPanel/Card"));
        EXPECT_EQ(Ball(), nullptr);
    }
}

TEST_F(ShippedHazards, ScissorsCutTheRopeInTheirWayAndLeaveTheStage) {
    Start(26);
    Step(2);
    Stroke({-0.6f, 0.f}, {1.4f, 0.f});  // across the middle, under the pipe
    std::vector<RopeBehavior*> ropes = FindObjectsOfType<RopeBehavior>();
    ASSERT_EQ(ropes.size(), 1u);
    Ref<GameObject> rope(ropes[0]->gameObject());
    StepSeconds(1.5f);
    EXPECT_TRUE(!rope || rope->GetComponent<RopeBehavior>()->isBreaking) << "the scissors cut it";
    StepSeconds(3.0f);  // the first pair is long gone, the second on its way
    float lowest = 0;
    for (auto* pair : Thrown("Scissors")) lowest = std::min(lowest, pair->transform().position().y);
    EXPECT_LT(lowest, -10.f) << "the first pair fell out";
    EXPECT_EQ(gm->status, STATUS::START);
    EXPECT_NE(Ball(), nullptr);
}
}  // namespace
