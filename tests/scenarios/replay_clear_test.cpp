// A recorded player clears stage 1 of "main" by drawing ropes under the sun; the same
// replay run through the executable shows the stage controller reaching CLEARED.
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/core/replay.h"
#include "rope/RopeBehavior.h"
#include "rope/RopeController.h"
#include "scenarios/stage_fixture.h"
#include "support/run_command.h"
#include "support/scene_dump.h"

namespace {
const std::string kReplay =
    std::string(SUNRISE_SOURCE_DIR) + "/tests/scenarios/replays/clear_stage1.json";

class ReplayClear : public StageScenario {};

Vector2 WorldToScreen(Vector2 w) {
    Vector3 s = Camera::main()->WorldToScreenPoint({w.x, w.y, 0});
    return {s.x, s.y};
}

// The recorded player draws a rope under the sun, the sun bounces off it (breaking it),
// and the next rope goes under it again, at a different gap after each bounce.
TEST_F(ReplayClear, RopeUnderTheSunBounceNextRopeClearsStageOne) {
    std::string err;
    auto replay = Replay::Load(kReplay, err);
    ASSERT_TRUE(replay) << err;
    world = std::make_unique<World>(SUNRISE_ASSET_DIR);
    ASSERT_TRUE(world->LoadSceneNow("main"));
    GameMaster* master = FindObjectOfType<GameMaster>();
    std::vector<GameMaster::STATUS> seen;
    std::vector<Ref<RopeBehavior>> placed;
    std::vector<bool> bounced;
    std::set<long> gaps;  // frames from a bounce to the next press
    long bounceFrame = -1;
    Vector2 strokeStart;
    for (long frame = 1; frame <= replay->lastFrame() + 400; ++frame) {
        const ReplayEvent* up = nullptr;
        for (const ReplayEvent* e : replay->EventsAt(frame)) {
            ApplyReplayEvent(*e, &WorldToScreen);
            if (e->type == "down") {
                strokeStart = e->pos;
                if (bounceFrame > 0) gaps.insert(frame - bounceFrame);
            }
            if (e->type == "up") up = e;
        }
        world->Frame(kFrame);
        if (seen.empty() || seen.back() != master->status) seen.push_back(master->status);
        if (up) {
            // The rope lies exactly where this stroke was drawn.
            SCOPED_TRACE(testing::Message() << "stroke released at frame " << frame);
            RopeBehavior* rope = nullptr;
            for (auto* r : FindObjectsOfType<RopeBehavior>())
                if (Vector2::Distance(r->anchorPosStart.xy(), strokeStart) < 0.02f) rope = r;
            ASSERT_NE(rope, nullptr);
            EXPECT_FALSE(rope->isStretching);
            ASSERT_TRUE(rope->endRC);
            EXPECT_LT(Vector2::Distance(rope->endRC->transform().position().xy(), up->pos), 0.02f);
            placed.emplace_back(rope);
            bounced.push_back(false);
        }
        for (size_t i = 0; i < placed.size(); ++i)
            if (!bounced[i] && placed[i] && placed[i]->isBreaking) {
                bounced[i] = true;
                bounceFrame = frame;
            }
        if (master->clearPanel->activeSelf()) break;
    }
    using S = GameMaster::STATUS;
    EXPECT_EQ(seen, (std::vector<S>{S::READY, S::START, S::CLEARED}));
    EXPECT_TRUE(master->clearPanel->activeSelf());
    EXPECT_EQ(Settings::GetString("ClearStage"), "{\"clearStageNos\":[1]}");
    ASSERT_GE(placed.size(), 4u);
    EXPECT_EQ(std::count(bounced.begin(), bounced.end(), true),
              static_cast<long>(placed.size()));  // each bounced the sun
    EXPECT_EQ(gaps.size(), 3u) << testing::PrintToString(gaps);
}

TEST(ReplayExecutable, HeadlessRunWithTheReplayDumpsAClearedStage) {
    TempDir data;
    std::string cmd = ProgramCommand("sunrise") + " --headless --scene main --stage 1 --replay " +
                      kReplay + " --frames 420 --data-dir " + data.path() + " --dump-scene " +
                      (data / "scene.json") + " --log -";
    auto [exitCode, log] = RunCommand(cmd);
    ASSERT_EQ(exitCode, 0) << log;
    EXPECT_NE(log.find("stage : 1"), std::string::npos);
    int status = DumpedStatus(data / "scene.json");
    EXPECT_EQ(status, 3);  // CLEARED
}

TEST(ReplayExecutable, BadOptionsAndReplaysExitWithCodeTwoAndOneLine) {
    TempDir data;
    data.path();
    std::ofstream(data / "bad.json") << "[{\"frame\": 1, \"type\": \"jump\"}]";
    const std::string bin =
        ProgramCommand("sunrise") + " --headless --data-dir " + data.path() + " ";
    const char* cases[] = {"--frames abc", "--no-such-option", "--stage 0",
                           "--replay /nonexistent.json"};
    for (const char* c : cases) {
        auto [exitCode, out] = RunCommand(bin + c + " 2>&1");
        EXPECT_EQ(exitCode, 2) << c;
        EXPECT_EQ(out.rfind("sunrise: ", 0), 0u) << out;
    }
    auto [exitCode, out] = RunCommand(bin + "--replay " + (data / "bad.json") + " 2>&1");
    EXPECT_EQ(exitCode, 2);
    EXPECT_NE(out.find("unknown type \"jump\""), std::string::npos) << out;
}
}  // namespace

namespace {
TEST(ReplayExecutable, RecordingWritesThePointerEventsItSaw) {
    TempDir data;
    std::string out = data / "recorded.json";
    std::string cmd = ProgramCommand("sunrise") + " --headless --scene main --replay " + kReplay +
                      " --record " + out + " --frames 120 --data-dir " + data.path() + " --log " +
                      (data / "log.txt");
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string err;
    auto original = Replay::Load(kReplay, err);
    auto recorded = Replay::Load(out, err);
    ASSERT_TRUE(original && recorded) << err;
    std::vector<std::string> want, got;
    for (auto& e : original->events())
        if (e.type != "click" && e.frame <= 120) want.push_back(std::to_string(e.frame) + e.type);
    for (auto& e : recorded->events()) got.push_back(std::to_string(e.frame) + e.type);
    EXPECT_EQ(got, want);
}
}  // namespace

namespace {
// The same player leaves the app with the sun in mid-flight, comes back two seconds later,
// resumes from the pause panel and clears as before: nothing moved while away.
TEST_F(ReplayClear, LeavingTheAppMidFlightAndResumingChangesNothing) {
    std::string err;
    auto recorded = Replay::Load(kReplay, err);
    ASSERT_TRUE(recorded) << err;
    const long away = 70, gap = 120;  // frame the app goes away (sun rising), frames away
    Replay replay;
    for (ReplayEvent e : recorded->events()) {
        if (e.frame > away) e.frame += gap + 1;
        replay.Add(e);
    }
    auto event = [](long frame, const char* type, const char* target = "") {
        ReplayEvent e;
        e.frame = frame;
        e.type = type;
        e.target = target;
        return e;
    };
    replay.Add(event(away, "pause"));
    replay.Add(event(away + gap, "resume"));
    replay.Add(event(away + gap + 1, "click", "Canvas/PausePanel/Card/ResumeButton"));
    world = std::make_unique<World>(SUNRISE_ASSET_DIR);
    ASSERT_TRUE(world->LoadSceneNow("main"));
    GameMaster* master = FindObjectOfType<GameMaster>();
    Vector3 sunAtLeave;
    for (long frame = 1; frame <= replay.lastFrame() + 400; ++frame) {
        for (const ReplayEvent* e : replay.EventsAt(frame)) ApplyReplayEvent(*e, &WorldToScreen);
        world->Frame(kFrame);
        GameObject* sun = FindWithTag("Ball");
        if (frame == away + 1) {
            ASSERT_TRUE(sun);
            EXPECT_EQ(master->status, GameMaster::STATUS::PAUSE);
            sunAtLeave = sun->transform().position();
        }
        if (frame > away && frame <= away + gap) {
            ASSERT_TRUE(sun);
            EXPECT_EQ(sun->transform().position(), sunAtLeave) << "frame " << frame;
        }
        if (master->clearPanel->activeSelf()) break;
    }
    EXPECT_TRUE(master->clearPanel->activeSelf());
    EXPECT_TRUE(Log::Contains("time"));
}
}  // namespace
