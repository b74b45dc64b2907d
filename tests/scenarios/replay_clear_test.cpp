// A recorded player clears stage 1 of "main" by drawing ropes under the sun; the same
// replay run through the executable shows the stage controller reaching CLEARED.
#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/replay.h"
#include "rope/RopeController.h"
#include "scenarios/stage_fixture.h"

namespace {
const std::string kReplay = std::string(SUNRISE_SOURCE_DIR) + "/tests/scenarios/replays/clear_stage1.json";

class ReplayClear : public StageScenario {};

TEST_F(ReplayClear, DrawingRopesUnderTheSunClearsStageOne) {
    std::string err;
    auto replay = Replay::Load(kReplay, err);
    ASSERT_TRUE(replay) << err;
    world = std::make_unique<World>(SUNRISE_ASSET_DIR);
    ASSERT_TRUE(world->LoadSceneNow("main"));
    GameMaster* master = FindObjectOfType<GameMaster>();
    std::vector<GameMaster::STATUS> seen;
    int ropesPlaced = 0;
    for (long frame = 1; frame <= replay->lastFrame() + 400; ++frame) {
        for (const ReplayEvent* e : replay->EventsAt(frame)) ApplyReplayEvent(*e, nullptr);
        world->Frame(kFrame);
        if (seen.empty() || seen.back() != master->status) seen.push_back(master->status);
        ropesPlaced = std::max<int>(ropesPlaced, FindObjectsOfType<RopeController>().size());
        if (master->clearPanel->activeSelf()) break;
    }
    using S = GameMaster::STATUS;
    EXPECT_EQ(seen, (std::vector<S>{S::READY, S::START, S::CLEARED}));
    EXPECT_TRUE(master->clearPanel->activeSelf());
    EXPECT_EQ(Settings::GetString("ClearStage"), "{\"clearStageNos\":[1]}");
    EXPECT_GE(ropesPlaced, 2);
}

TEST(ReplayExecutable, HeadlessRunWithTheReplayDumpsAClearedStage) {
    TempDir data;
    std::string cmd = std::string(SUNRISE_BINARY_DIR) + "/sunrise --headless --scene main --stage 1 --replay " + kReplay +
                      " --frames 420 --data-dir " + data.path() + " --dump-scene " + (data / "scene.json") + " --log -";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string log;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) log += buf;
    ASSERT_EQ(pclose(p), 0) << log;
    EXPECT_NE(log.find("stage : 1"), std::string::npos);
    std::ifstream in(data / "scene.json");
    auto dump = nlohmann::json::parse(in);
    int status = -1;
    for (auto& scene : dump["scenes"])
        for (auto& obj : scene["objects"])
            for (auto& c : obj["components"])
                if (c["type"] == "GameMaster") status = c["fields"]["status"].get<int>();
    EXPECT_EQ(status, 3);  // CLEARED
}

TEST(ReplayExecutable, BadOptionsAndReplaysExitWithCodeTwoAndOneLine) {
    TempDir data;
    data.path();
    std::ofstream(data / "bad.json") << "[{\"frame\": 1, \"type\": \"jump\"}]";
    const std::string bin = std::string(SUNRISE_BINARY_DIR) + "/sunrise --headless --data-dir " + data.path() + " ";
    const char* cases[] = {"--frames abc", "--no-such-option", "--stage 0", "--replay /nonexistent.json"};
    for (const char* c : cases) {
        std::string cmd = bin + c + " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        std::string out;
        char buf[512];
        while (fgets(buf, sizeof buf, p)) out += buf;
        int rc = pclose(p);
        EXPECT_EQ(WEXITSTATUS(rc), 2) << c;
        EXPECT_EQ(out.rfind("sunrise: ", 0), 0u) << out;
    }
    std::string cmd = bin + "--replay " + (data / "bad.json") + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    EXPECT_EQ(WEXITSTATUS(pclose(p)), 2);
    EXPECT_NE(out.find("unknown type \"jump\""), std::string::npos) << out;
}
}  // namespace

namespace {
TEST(ReplayExecutable, RecordingWritesThePointerEventsItSaw) {
    TempDir data;
    std::string out = data / "recorded.json";
    std::string cmd = std::string(SUNRISE_BINARY_DIR) + "/sunrise --headless --scene main --replay " + kReplay +
                      " --record " + out + " --frames 120 --data-dir " + data.path() + " --log " + (data / "log.txt");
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
