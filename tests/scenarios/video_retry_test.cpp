// The rewarded retry of shipped stages, played as a player would over the local test ad
// network: the run fails, "Watch a video to try again" plays the video to its end, and the
// run starts again with a sun where the failure card's retry would put it (stage 1 its
// ledge, stage 4 its checkpoint, stage 19 its ledge with the villain throwing its bomb
// again); the rest of the replay then clears the stage. A video closed early leaves the
// player on the failure card. The replays are made by tools/make_stage_replays.sh.
#include <optional>
#include <string>

#include "ads/GoogleMobileAdManager.h"
#include "platform/core/replay.h"
#include "platform/device/ads.h"
#include "play/CheckpointController.h"
#include "play/Reload.h"
#include "play/TimeManager.h"
#include "scenarios/stage_fixture.h"

namespace {
using STATUS = GameMaster::STATUS;

const char* const kWatch = "Canvas/FailedPanel/RetryOffer/Watch";
const char* const kClose = "TestRewarded/Card/Close";

Vector2 ToScreen(Vector2 w) {
    Vector3 s = Camera::main()->WorldToScreenPoint({w.x, w.y, 0});
    return {s.x, s.y};
}

std::string ReplayFile(int stage) {
    char name[48];
    std::snprintf(name, sizeof name, "video_retry_stage%03d.json", stage);
    return std::string(SUNRISE_SOURCE_DIR) + "/tests/scenarios/replays/" + name;
}

class VideoRetry : public StageScenario {
  protected:
    void SetUp() override {
        StageScenario::SetUp();
        Random::SetSeed(1);  // as the replays were made
        // A fresh start of the game: no ad manager kept from another test.
        GoogleMobileAdManager::ForgetSession();
    }
    void TearDown() override {
        Ads::ResetForTesting();
        StageScenario::TearDown();
    }
    // Stage `stage`; `firstFrame` (a replay's frame-1 events, say) goes in before its first
    // frame, so a replay's events land on the frames the executable and the solver give them.
    void Open(int stage, const std::function<void()>& firstFrame = {}) {
        stageToPlay = stage;
        buildStage = true;
        Load("main", firstFrame);
    }
    int Thrown(const char* tag) {
        int n = 0;
        for (auto* b : FindObjectsOfType<BallController>()) n += b->gameObject()->CompareTag(tag);
        return n;
    }
};

struct Case {
    int stage;
    bool atCheckpoint;  // the sun comes back on the checkpoint, not where the stage began
    bool bombAgain;     // the villain throws its bomb again in the new run
};
void PrintTo(const Case& c, std::ostream* os) { *os << "stage " << c.stage; }

class VideoRetryReplay : public VideoRetry, public ::testing::WithParamInterface<Case> {};

TEST_P(VideoRetryReplay, TheWatchedVideoPutsTheSunBackAndTheStageClears) {
    const Case c = GetParam();
    std::string err;
    std::optional<Replay> replay = Replay::Load(ReplayFile(c.stage), err);
    ASSERT_TRUE(replay) << err;
    Open(c.stage, [&] {
        for (const ReplayEvent* e : replay->EventsAt(1)) ApplyReplayEvent(*e, ToScreen);
    });
    ASSERT_NE(Ball(), nullptr);
    const Vector3 start = Ball()->transform().position();
    auto* checkpoint = FindObjectOfType<CheckpointController>();
    if (c.atCheckpoint) {
        ASSERT_NE(checkpoint, nullptr);
    }

    bool failed = false, watched = false, restarted = false, begun = false, sawVideo = false;
    long closeFrame = -1;
    int bombsBefore = 0;
    Vector3 restartAt;
    for (long frame = 2; frame <= replay->lastFrame() + 600 && gm->status != STATUS::CLEARED;
         ++frame) {
        for (const ReplayEvent* e : replay->EventsAt(frame)) {
            if (e->type == "click" && e->target == kWatch) {
                ASSERT_TRUE(failed) << "the offer is pressed before the run failed";
                ASSERT_TRUE(Shown(kWatch)) << "frame " << frame;
                watched = true;
            }
            if (e->type == "click" && e->target == kClose) {
                ASSERT_TRUE(Ads::RewardedOnScreen()) << "frame " << frame;
                closeFrame = frame;
            }
            ApplyReplayEvent(*e, ToScreen);
        }
        Step(1);
        sawVideo = sawVideo || Ads::RewardedOnScreen();
        if (gm->status == STATUS::FAILED && !failed) {
            failed = true;
            bombsBefore = Thrown("Untagged");
        }
        // The reward comes half a second after the video closes.
        if (closeFrame > 0 && !restarted && Ball() && !Shown("Canvas/FailedPanel")) {
            restarted = true;
            restartAt = Ball()->transform().position();
            EXPECT_LE(frame - closeFrame, 32);
            EXPECT_EQ(Thrown("Untagged"), 0) << "what the failed run threw is gone";
        }
        // At a checkpoint the stage stays FAILED until the new run begins, as the failure
        // card's retry leaves it; from the start it waits at READY.
        begun = begun || (restarted && gm->status == STATUS::START);
        if (restarted) {
            ASSERT_FALSE(Shown("Canvas/FailedPanel")) << "failed again at frame " << frame;
            if (!c.atCheckpoint || begun) {
                ASSERT_NE(gm->status, STATUS::FAILED) << "failed again at frame " << frame;
            }
        }
        if (restarted && c.bombAgain && Thrown("Untagged") > 0) bombsBefore = -1;
    }
    EXPECT_TRUE(failed);
    EXPECT_TRUE(watched);
    EXPECT_TRUE(sawVideo);
    ASSERT_TRUE(restarted) << "no sun after the video";
    if (c.atCheckpoint) {
        Vector3 perch = checkpoint->transform().position();
        EXPECT_NEAR(restartAt.x, perch.x, 1e-4f);
        EXPECT_NEAR(restartAt.y, perch.y + 1, 1e-4f);
    } else {
        EXPECT_NEAR(restartAt.x, start.x, 1e-4f);
        EXPECT_NEAR(restartAt.y, start.y, 1e-4f);
    }
    if (c.bombAgain) {
        EXPECT_EQ(bombsBefore, -1) << "the villain threw no bomb in the new run";
    }
    EXPECT_EQ(gm->status, STATUS::CLEARED);
}

INSTANTIATE_TEST_SUITE_P(Shipped, VideoRetryReplay,
                         ::testing::Values(Case{1, false, false}, Case{4, true, false},
                                           Case{19, false, true}),
                         [](const auto& info) {
                             return "stage" + std::to_string(info.param.stage);
                         });

// Closed before its reward: no sun, the stage stays failed and the failure card shows its
// own controls again at once.
TEST_F(VideoRetry, AVideoClosedEarlyGoesBackToTheFailureCard) {
    std::string err;
    std::optional<Replay> replay = Replay::Load(ReplayFile(1), err);
    ASSERT_TRUE(replay) << err;
    Open(1);
    // The replay's run up to its failure, then the offer pressed as soon as it shows.
    for (long frame = 1; !Shown(kWatch) && frame < 60 * 15; ++frame) {
        for (const ReplayEvent* e : replay->EventsAt(frame))
            if (e->type != "click" || e->target != kWatch) ApplyReplayEvent(*e, ToScreen);
        Step(1);
    }
    ASSERT_TRUE(Shown(kWatch));
    ASSERT_TRUE(Click(kWatch));
    StepSeconds(1.0f);
    ASSERT_TRUE(Ads::RewardedOnScreen());
    ASSERT_TRUE(Shown("Canvas/FailedPanel/RetryOffer")) << "the offer still stands";
    ASSERT_TRUE(Click(kClose));
    StepSeconds(0.6f);
    EXPECT_EQ(gm->status, STATUS::FAILED);
    EXPECT_EQ(Ball(), nullptr);
    EXPECT_TRUE(Shown("Canvas/FailedPanel/Card"));
    EXPECT_FALSE(Shown("Canvas/FailedPanel/RetryOffer"));
    EXPECT_TRUE(Shown("Canvas/FailedPanel/Card/Retry"));
    StepSeconds(3);
    EXPECT_EQ(gm->status, STATUS::FAILED);
    EXPECT_EQ(Ball(), nullptr);
}
// A stage whose villain throws the sun in (stage 15) has no sun standing at the start: after
// the video the stage waits as a fresh one does, and the villain throws a sun in again.
TEST_F(VideoRetry, TheVillainThrowsTheSunInAgain) {
    Open(15);
    ASSERT_EQ(Ball(), nullptr);
    ASSERT_TRUE(Click("Canvas/StartPanel/Card/StartButton"));
    StepUntil([&] { return Shown(kWatch); }, 15);  // thrown in and let fall, no rope drawn
    ASSERT_TRUE(Shown(kWatch));
    ASSERT_TRUE(Click(kWatch));
    StepSeconds(5.6f);
    ASSERT_TRUE(Ads::RewardedOnScreen());
    ASSERT_TRUE(Click(kClose));
    StepSeconds(0.6f);
    EXPECT_EQ(gm->status, STATUS::READY);
    EXPECT_EQ(Ball(), nullptr) << "no sun of its own: the villain brings it";
    EXPECT_FALSE(Shown("Canvas/FailedPanel"));
    StepSeconds(1.2f);
    EXPECT_EQ(gm->status, STATUS::START);
    StepUntil([&] { return Ball() != nullptr; }, 2);
    EXPECT_NE(Ball(), nullptr) << "thrown in again";
}
}  // namespace
