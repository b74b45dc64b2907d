// Recorded players meet the devices and enemies in the stage layout (the DeviceTest scenes):
// a cannon swallows the sun and shoots it out, a swing turned by dragging throws the sun
// back, and a chasing enemy catches the sun and fails the stage.
#include <cstdio>
#include <fstream>
#include <functional>

#include "gimmick/CannonController.h"
#include "gimmick/ChaseEnemyController.h"
#include "gimmick/SwingController.h"
#include "gimmick/medamaController.h"
#include "platform/core/replay.h"
#include "scenarios/stage_fixture.h"
#include "support/run_command.h"
#include "support/scene_dump.h"

namespace {
std::string ReplayFile(const char* name) {
    return std::string(SUNRISE_SOURCE_DIR) + "/tests/scenarios/replays/" + name + ".json";
}

class DeviceReplay : public StageScenario {
  protected:
    // Plays `replay` in `scene` for its events and `extra` frames more, calling `watch`
    // after every frame.
    void Play(const char* scene, const char* replay, int extra,
              const std::function<void()>& watch) {
        std::string err;
        auto r = Replay::Load(ReplayFile(replay), err);
        ASSERT_TRUE(r) << err;
        world = std::make_unique<World>(SUNRISE_ASSET_DIR);
        ASSERT_TRUE(world->LoadSceneNow(scene))
            << (Log::Recent().empty() ? "" : Log::Recent().back());
        gm = FindObjectOfType<GameMaster>();
        for (long frame = 1; frame <= r->lastFrame() + extra; ++frame) {
            for (const ReplayEvent* e : r->EventsAt(frame)) ApplyReplayEvent(*e, ToScreen);
            world->Frame(kFrame);
            watch();
        }
        for (auto& line : Log::Recent()) EXPECT_NE(line.rfind("error: ", 0), 0u) << line;
    }
    static Vector2 ToScreen(Vector2 w) {
        Vector3 s = Camera::main()->WorldToScreenPoint({w.x, w.y, 0});
        return {s.x, s.y};
    }
    static BallController* TheSun() {
        GameObject* b = FindWithTag("Ball");
        return b ? b->GetComponent<BallController>() : nullptr;
    }
};

TEST_F(DeviceReplay, TheCannonSwallowsTheSunAndShootsItAlongItsBarrel) {
    CannonController* cannon = nullptr;
    int caughtAt = -1, shotAt = -1, frame = 0;
    Vector2 shotFrom, landedNear;
    Play("DeviceTestCannon", "devices_cannon", 200, [&] {
        ++frame;
        if (!cannon) cannon = FindObjectOfType<CannonController>();
        BallController* sun = TheSun();
        if (!cannon || !sun) return;
        if (cannon->inBall && caughtAt < 0) caughtAt = frame;
        if (cannon->isShot && shotAt < 0) {
            shotAt = frame;
            shotFrom = sun->transform().position().xy();
        }
        if (shotAt > 0 && frame == shotAt + 20) landedNear = sun->transform().position().xy();
    });
    ASSERT_GT(caughtAt, 0) << "the sun's first hop reaches the muzzle";
    ASSERT_GT(shotAt, caughtAt);
    EXPECT_NEAR(shotAt - caughtAt, 60, 3) << "a 60 degree sweep at 60 degrees a second";
    EXPECT_NEAR(cannon->transform().localEulerAngles().z, 30, 1e-3f);
    // Out along the barrel, up and to the right.
    EXPECT_GT(landedNear.x - shotFrom.x, 1.5f);
    EXPECT_GT(landedNear.y, shotFrom.y);
}

TEST_F(DeviceReplay, ASwingTurnedByDraggingThrowsTheSunBack) {
    SwingController* swing = nullptr;
    std::string labelAfterDrag;
    float holderZ = -1, prevVy = 0;
    int frame = 0;
    bool bouncedOffSwing = false;
    Play("DeviceTestSwing", "devices_swing", 120, [&] {
        ++frame;
        if (!swing) swing = FindObjectOfType<SwingController>();
        if (!swing) return;
        if (frame == 20) {
            labelAfterDrag = swing->angleTxt ? swing->angleTxt->text : "";
            holderZ = swing->transform().parent()->eulerAngles().z;
        }
        BallController* sun = TheSun();
        if (!sun || !sun->rb) return;
        // Rising fast, then falling, right under the board: it hit the board.
        float vy = sun->rb->velocity().y;
        Vector3 local = swing->transform().InverseTransformPoint(sun->transform().position());
        if (prevVy > 2 && vy < 0 && std::fabs(local.x) < 1.4f && local.y < 0 && local.y > -0.9f)
            bouncedOffSwing = true;
        prevVy = vy;
    });
    // Pointed from the pin (0, -3.2) at the release point (1.5, -2.0).
    EXPECT_NEAR(holderZ, std::atan2(1.2f, 1.5f) * kRad2Deg, 0.05f);
    EXPECT_EQ(labelAfterDrag, "38\uFF9F");
    // The run's Initialize set the right-hand slant under the dragged holder.
    EXPECT_NEAR(swing->transform().localEulerAngles().z, 345, 1e-3f);
    EXPECT_TRUE(bouncedOffSwing);
}

TEST_F(DeviceReplay, AChasingEnemyCatchesTheSunAndTheStageFails) {
    bool wasStarted = false;
    Play("DeviceTestEnemy", "devices_enemy", 360,
         [&] { wasStarted = wasStarted || gm->status == GameMaster::STATUS::START; });
    EXPECT_TRUE(wasStarted);
    EXPECT_EQ(gm->status, GameMaster::STATUS::FAILED);
    auto* chaser = FindObjectOfType<ChaseEnemyController>();
    ASSERT_NE(chaser, nullptr);
    EXPECT_TRUE(chaser->anim->GetBool("Eat"));
    auto* eyeball = FindObjectOfType<medamaController>();
    ASSERT_NE(eyeball, nullptr);
    EXPECT_TRUE(eyeball->anim->GetBool("Failed"));
    EXPECT_NEAR(eyeball->eye->transform().localPosition().y, -0.5f, 0.011f) << "the eye has risen";
}

TEST(DeviceReplayExecutable, TheEnemyReplayEndsFailedInAHeadlessRun) {
    TempDir data;
    std::string cmd = ProgramCommand("sunrise") + " --headless --scene DeviceTestEnemy --replay " +
                      ReplayFile("devices_enemy") + " --frames 260 --data-dir " + data.path() +
                      " --dump-scene " + (data / "scene.json") + " --log -";
    auto [exitCode, log] = RunCommand(cmd);
    ASSERT_EQ(exitCode, 0) << log;
    EXPECT_EQ(log.find("error: "), std::string::npos) << log;
    int status = DumpedStatus(data / "scene.json");
    EXPECT_EQ(status, 4);  // FAILED
}

}  // namespace
