// No dead ends in a run: a sun that has come to rest brings up a pulsing retry control
// (never a failure), and a stroke let go over the centre of a sun at rest is placed just
// under it, so it bounces the sun as a catch does instead of pushing it down.
#include <algorithm>
#include <vector>

#include "platform/device/ads.h"
#include "play/StuckHint.h"
#include "rope/RopeBehavior.h"
#include "scenarios/stage_fixture.h"

namespace {
using STATUS = GameMaster::STATUS;

const char* const kRetry = "Canvas/HUD/StuckRetry";

class Stuck : public StageScenario {
  protected:
    void StartRun() {
        Load();
        ASSERT_TRUE(Click("Canvas/StartPanel/Card/StartButton"));
    }
    // A rope high up on the left, out of the sun's way: the player has drawn.
    void DrawAsideRope() { Stroke({-3.6f, 3.0f}, {-2.0f, 3.0f}); }
    // The retry control, found through the hint (hidden objects are not found by path).
    float RetryScale() {
        return FindObjectOfType<StuckHint>()->control->transform().localScale().x;
    }
};

TEST_F(Stuck, ASunAtRestForThreeSecondsShowsAPulsingRetryAndNeverFails) {
    StartRun();
    DrawAsideRope();
    Ball()->rb->SetVelocity({0, 8});  // a last hop, then it settles on its ledge
    std::vector<Vector3> path;
    while (!Shown(kRetry) && path.size() < 60 * 8) {
        Step(1);
        path.push_back(Ball()->transform().position());
    }
    ASSERT_TRUE(Shown(kRetry));
    // The first frame from which the sun stayed where it came to rest.
    size_t settled = path.size() - 1;
    while (settled > 0 && Vector3::Distance(path[settled - 1], path.back()) < 0.3f) --settled;
    EXPECT_GT(settled, 30u) << "it was in the air a while";
    EXPECT_NEAR((path.size() - 1 - settled) * kFrame, 3.0f, 0.1f) << "after three seconds at rest";
    float lo = 2, hi = 0;
    for (int f = 0; f < 60; ++f) {
        Step(1);
        lo = std::min(lo, RetryScale());
        hi = std::max(hi, RetryScale());
    }
    EXPECT_GT(hi - lo, 0.05f) << "it pulses";
    StepSeconds(10);
    EXPECT_TRUE(Shown(kRetry));
    EXPECT_EQ(gm->status, STATUS::START) << "a hint, never a failure";
    EXPECT_FALSE(Shown("Canvas/FailedPanel"));

    // The sun moves on: the hint goes at once.
    Ball()->rb->SetVelocity({0, 6});
    Step(10);
    EXPECT_FALSE(Shown(kRetry));
    EXPECT_FLOAT_EQ(RetryScale(), 1.0f);
}

TEST_F(Stuck, NoHintBeforeTheFirstRopeOfTheRun) {
    StartRun();
    StepSeconds(8);
    EXPECT_FALSE(Shown(kRetry)) << "the player has not drawn yet: a retry changes nothing";
    EXPECT_FALSE(FindObjectOfType<StuckHint>()->hinting());
}

TEST_F(Stuck, TheHintsRetryStartsTheStageAgain) {
    StartRun();
    DrawAsideRope();
    StepUntil([&] { return Shown(kRetry); }, 8);
    ASSERT_TRUE(Shown(kRetry));
    ASSERT_TRUE(Click(kRetry + std::string()));
    StepSeconds(0.5f);
    if (Ads::InterstitialOnScreen()) Ads::CloseFullScreenAd();
    StepUntil([&] { return Log::Contains("reload"); }, 3);
    EXPECT_TRUE(Log::Contains("reload")) << "no checkpoint on stage 1: the stage again";
}

// A stroke let go across the upper half of a sun at rest, as a player trying to lift a stuck
// sun does (the sun passes through a stroke still in the hand): the rope is placed under
// it, and the sun bounces up off it instead of being pushed down.
struct CrossCase {
    const char* name;
    bool inMidAir;
    float above;  // the stroke's height over the sun's centre
};
void PrintTo(const CrossCase& c, std::ostream* os) { *os << c.name; }
class StrokeAcrossTheSun : public Stuck, public ::testing::WithParamInterface<CrossCase> {};

TEST_P(StrokeAcrossTheSun, IsPlacedUnderItAndBouncesIt) {
    const CrossCase c = GetParam();
    StartRun();
    StepSeconds(1.5f);  // at rest on the ledge after the first hop
    BallController* sun = Ball();
    ASSERT_NE(sun, nullptr);
    float gravity = sun->rb->gravityScale();
    if (c.inMidAir) {
        sun->transform().SetPosition({0.5f, -1.0f, 0});
        sun->rb->SetVelocity({0, 0});
        sun->rb->SetGravityScale(0);  // at rest there (on a gimmick, say) while the stroke is drawn
        Step(1);
    }
    Vector3 at = sun->transform().position();
    Down({at.x - 1.3f, at.y + c.above});
    Step(1);
    for (int i = 1; i <= 6; ++i) {
        Move({at.x - 1.3f + 2.6f * i / 6, at.y + c.above});
        Step(1);
    }
    sun->rb->SetGravityScale(gravity);
    Up({at.x + 1.3f, at.y + c.above});
    Step(1);
    auto ropes = FindObjectsOfType<RopeBehavior>();
    ASSERT_EQ(ropes.size(), 1u) << "placed, not rejected";
    EXPECT_FALSE(ropes[0]->isStretching);
    Ref<RopeBehavior> rope(ropes[0]);
    // The sun meets the rope from above (at once, or coming back down on it) and bounces.
    float top = at.y, atContact = -100, ropeY = 0;
    Ref<GameObject> ball(sun->gameObject());
    for (int f = 0; f < 90 && ball; ++f) {
        Step(1);
        float y = ball->transform().position().y;
        top = std::max(top, y);
        if (atContact < -99 && rope && rope->isBreaking) {
            atContact = y;
            ropeY = rope->anchorPosStart.y;  // a level stroke: its height where the sun is
        }
    }
    ASSERT_GT(atContact, -99) << "the sun never met the rope";
    EXPECT_GT(atContact, ropeY + 0.3f) << "it met the rope from above";
    EXPECT_GT(top, at.y + c.above + 1.0f) << "the sun bounced up off the rope";
    EXPECT_EQ(gm->status, STATUS::START);
}

INSTANTIATE_TEST_SUITE_P(Strokes, StrokeAcrossTheSun,
                         ::testing::Values(CrossCase{"UpperHalfOnTheLedge", false, 0.2f},
                                           CrossCase{"CentreOnTheLedge", false, 0.02f},
                                           CrossCase{"UpperHalfAtRestInMidAir", true, 0.3f}),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace
