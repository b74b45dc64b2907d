// Every shipped stage is clearable: its replay, played by the real executable from the
// launch scene, ends with the stage CLEARED. A stage without a replay fails here.
// Replays are made by tools/make_stage_replays.sh (one solver command per stage).
// The run is also deterministic: the final scene dump hashes to the value committed next to
// the replay (stageNNN.scene-hash), so a change that moves the simulation by one bit shows up
// here even while the stage still clears. After an intended change, rewrite the hashes with
//   SUNRISE_UPDATE_SCENE_HASHES=1 ctest -R StageReplay
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/replay.h"
#include "support/run_command.h"
#include "support/scene_dump.h"
#include "support/temp_assets.h"

namespace {
namespace fs = std::filesystem;

std::vector<int> ShippedStages() {
    std::vector<int> out;
    for (auto& e : fs::directory_iterator(std::string(SUNRISE_ASSET_DIR) + "/Stage")) {
        std::string name = e.path().filename().string();
        if (name.rfind("stage", 0) == 0 && e.path().extension() == ".json")
            out.push_back(std::stoi(name.substr(5)));
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string ReplayOf(int stage, const char* ext = ".json") {
    char name[32];
    std::snprintf(name, sizeof name, "stage%03d", stage);
    return std::string(SUNRISE_SOURCE_DIR) + "/tests/scenarios/replays/" + name + ext;
}

// FNV-1a over the file's bytes, as 16 hex digits.
std::string HashOfFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    uint64_t h = 14695981039346656037ull;
    char c;
    while (in.get(c)) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

class StageReplay : public ::testing::TestWithParam<int> {};

TEST_P(StageReplay, ClearsTheStage) {
    const int stage = GetParam();
    const std::string replayFile = ReplayOf(stage);
    ASSERT_TRUE(fs::exists(replayFile))
        << "stage " << stage << " has no replay; make one with tools/make_stage_replays.sh";
    std::string err;
    auto replay = Replay::Load(replayFile, err);
    ASSERT_TRUE(replay) << err;
    for (auto& e : replay->events()) {
        // World-space pointer events: camera moves cannot shift them.
        if (e.type == "down" || e.type == "move" || e.type == "up") {
            EXPECT_TRUE(e.world) << "frame " << e.frame;
        }
    }
    TempDir data;
    // The game's chance seeded as the solver played it: a bomb that blows after the clear
    // scatters its blasts at random, and an unseeded run would end on another scene.
    std::string cmd = ProgramCommand("sunrise") + " --headless --seed 1 --stage " +
                      std::to_string(stage) + " --replay " + replayFile + " --frames " +
                      std::to_string(replay->lastFrame() + 360) + " --data-dir " + data.path() +
                      " --dump-scene " + (data / "scene.json") + " --log " + (data / "log.txt") +
                      " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    EXPECT_EQ(DumpedStatus(data / "scene.json"), 3)
        << "stage " << stage << " not CLEARED by " << replayFile;
    std::ifstream log(data / "log.txt");
    std::string line;
    while (std::getline(log, line)) EXPECT_NE(line.rfind("error: ", 0), 0u) << line;

    const std::string hashFile = ReplayOf(stage, ".scene-hash");
    const std::string hash = HashOfFile(data / "scene.json");
    if (std::getenv("SUNRISE_UPDATE_SCENE_HASHES")) {
        std::ofstream(hashFile) << hash << "\n";
        return;
    }
    std::string expected;
    std::ifstream(hashFile) >> expected;
    EXPECT_EQ(hash, expected) << "the final scene of stage " << stage << " differs from "
                              << hashFile << "; if the change is intended, rewrite it with "
                              << "SUNRISE_UPDATE_SCENE_HASHES=1 ctest -R StageReplay";
}

// Read at run time, so a stage added since the test list was made is still caught.
TEST(StageReplays, EveryShippedStageHasAReplay) {
    std::vector<int> stages = ShippedStages();
    EXPECT_FALSE(stages.empty());
    for (int stage : stages)
        EXPECT_TRUE(fs::exists(ReplayOf(stage))) << "stage " << stage << " has no replay";
}

INSTANTIATE_TEST_SUITE_P(Shipped, StageReplay, ::testing::ValuesIn(ShippedStages()),
                         [](const auto& info) { return "stage" + std::to_string(info.param); });
}  // namespace
