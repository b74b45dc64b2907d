// A stage three screens tall, played from a recorded player: the villain throws the sun in,
// the camera and the backdrop climb with it and never come down, the day bar fills, and the
// night fades to morning on the clear.
#include "platform/core/replay.h"
#include "play/Daybar.h"
#include "scenarios/stage_fixture.h"

namespace {
using S = GameMaster::STATUS;
const std::string kReplay =
    std::string(SUNRISE_SOURCE_DIR) + "/tests/play/replays/clear_tall_stage.json";

class TallStage : public StageScenario {};

// World points of the replay reach the screen through wherever the camera is now.
Vector2 ThroughTheCamera(Vector2 w) {
    Vector3 s = Camera::main()->WorldToScreenPoint({w.x, w.y, 0});
    return {s.x, s.y};
}

TEST_F(TallStage, TheVillainThrowsTheSunAndTheCameraCarriesItToTheGoal) {
    std::string err;
    auto replay = Replay::Load(kReplay, err);
    ASSERT_TRUE(replay) << err;
    Random::SetSeed(1);  // the seed the replay was recorded with
    world = std::make_unique<World>(SUNRISE_ASSET_DIR);
    ASSERT_TRUE(world->LoadSceneNow("tallStage"));
    GameMaster* master = FindObjectOfType<GameMaster>();
    Transform& cam = Camera::main()->transform();
    Transform& night = FindObject("Backdrop/Night")->transform();
    auto* nightSprite = night.gameObject()->GetComponent<SpriteRenderer>();
    const float goalY = FindObject("Goal")->transform().position().y;
    float camLow = cam.position().y, lastCam = camLow, lastNight = night.position().y;
    long startFrame = -1, sunFrame = -1;
    std::vector<S> seen;
    for (long frame = 1; frame <= replay->lastFrame() + 400; ++frame) {
        for (const ReplayEvent* e : replay->EventsAt(frame)) ApplyReplayEvent(*e, ThroughTheCamera);
        world->Frame(kFrame);
        if (seen.empty() || seen.back() != master->status) seen.push_back(master->status);
        if (startFrame < 0 && master->status == S::START) startFrame = frame;
        if (sunFrame < 0 && FindWithTag("Ball")) sunFrame = frame;
        ASSERT_GE(cam.position().y, lastCam) << "frame " << frame;
        ASSERT_GE(night.position().y, lastNight) << "frame " << frame;
        lastCam = cam.position().y;
        lastNight = night.position().y;
        if (master->clearPanel->activeSelf()) break;
    }
    EXPECT_EQ(seen, (std::vector<S>{S::READY, S::START, S::CLEARED}));
    ASSERT_TRUE(master->clearPanel->activeSelf());
    // No sun stands in the scene: the villain's throw brings it in, part-way into the run.
    ASSERT_GT(startFrame, 0);
    EXPECT_GT(sunFrame, startFrame + 15);
    EXPECT_LT(sunFrame, startFrame + 40);
    // The camera climbed from the start to the goal, more than a screen.
    EXPECT_GT(lastCam - camLow, 12);
    EXPECT_GT(lastCam, goalY - 3);
    EXPECT_FLOAT_EQ(FindObjectOfType<Daybar>()->daybar->value, 1);
    EXPECT_LE(nightSprite->color.a, 0);  // morning
}
}  // namespace
