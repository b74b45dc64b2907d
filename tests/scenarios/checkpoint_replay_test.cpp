// A shipped stage played through its checkpoint: the sun passes the lantern, falls with no
// rope under it, the failure card's retry stands a new sun on the perch, and ropes drawn from
// there clear the stage. The replay is made by tools/make_stage_replays.sh.
#include <optional>
#include <string>

#include "platform/core/replay.h"
#include "play/CheckpointController.h"
#include "play/Reload.h"
#include "play/TimeManager.h"
#include "scenarios/stage_fixture.h"

namespace {
using STATUS = GameMaster::STATUS;

constexpr int kStage = 4;
const char* const kReplay = SUNRISE_SOURCE_DIR "/tests/scenarios/replays/checkpoint_stage004.json";

Vector2 ToScreen(Vector2 w) {
    Vector3 s = Camera::main()->WorldToScreenPoint({w.x, w.y, 0});
    return {s.x, s.y};
}

class CheckpointReplay : public StageScenario {
  protected:
    void SetUp() override {
        StageScenario::SetUp();
        Random::SetSeed(1);  // as the replay was made
        buildStage = true;
        stageToPlay = kStage;
    }
    // The stage controller of the scene as it is now (a restart makes a new one).
    STATUS Status() {
        auto* m = FindObjectOfType<GameMaster>();
        return m ? m->status : STATUS::READY;
    }
};

TEST_F(CheckpointReplay, TheStageClearsFromItsCheckpointAfterTheSunFalls) {
    std::string err;
    std::optional<Replay> replay = Replay::Load(kReplay, err);
    ASSERT_TRUE(replay) << err;
    // Frame 1's events go in before the first frame, so every event lands on the frame the
    // executable (and the solver that made the replay) gives it.
    Load("main", [&] {
        for (const ReplayEvent* e : replay->EventsAt(1)) ApplyReplayEvent(*e, ToScreen);
    });
    auto* checkpoint = FindObjectOfType<CheckpointController>();
    ASSERT_NE(checkpoint, nullptr) << "stage " << kStage << " has no checkpoint";
    const Vector3 perch = checkpoint->transform().position();

    bool reachedBeforeFailing = false, failed = false, restarted = false;
    Vector3 restartAt;
    for (long frame = 2; frame <= replay->lastFrame() + 600 && Status() != STATUS::CLEARED;
         ++frame) {
        for (const ReplayEvent* e : replay->EventsAt(frame)) {
            bool retry = e->type == "click" && e->target == "Canvas/FailedPanel/Card/Retry";
            if (retry) {
                ASSERT_TRUE(failed) << "retry pressed before the stage failed";
            }
            ApplyReplayEvent(*e, ToScreen);
            if (retry) {
                ASSERT_NE(Ball(), nullptr);
                restarted = true;
                restartAt = Ball()->transform().position();
            }
        }
        Step(1);
        if (Status() == STATUS::FAILED && !failed) {
            failed = true;
            reachedBeforeFailing =
                checkpoint->thisCheckpointUsed &&
                PlayedStage::Current().restartPoint.get() == checkpoint->gameObject();
        }
        ASSERT_FALSE(Shown("Canvas/FailedPanel") && restarted) << "failed again at " << frame;
    }
    EXPECT_TRUE(reachedBeforeFailing);
    EXPECT_TRUE(failed);
    ASSERT_TRUE(restarted);
    EXPECT_TRUE(Log::Contains("checkpoint"));
    EXPECT_NEAR(restartAt.x, perch.x, 1e-4f);
    EXPECT_NEAR(restartAt.y, perch.y + 1, 1e-4f);
    EXPECT_EQ(Status(), STATUS::CLEARED);
}
}  // namespace
