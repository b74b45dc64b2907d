// Every shipped stage is clearable: its replay, played by the real executable from the
// launch scene, ends with the stage CLEARED. A stage without a replay fails here.
// Replays are made by tools/make_stage_replays.sh (one solver command per stage).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/replay.h"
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

std::string ReplayOf(int stage) {
    char name[32];
    std::snprintf(name, sizeof name, "stage%03d.json", stage);
    return std::string(SUNRISE_SOURCE_DIR) + "/tests/scenarios/replays/" + name;
}

// The stage controller's status in a scene dump, -1 when there is none.
int DumpedStatus(const std::string& file) {
    std::ifstream in(file);
    auto dump = nlohmann::json::parse(in, nullptr, false);
    if (dump.is_discarded()) return -1;
    for (auto& scene : dump["scenes"])
        for (auto& obj : scene["objects"])
            for (auto& c : obj["components"])
                if (c["type"] == "GameMaster") return c["fields"]["status"].get<int>();
    return -1;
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
    std::string cmd = std::string(SUNRISE_BINARY_DIR) + "/sunrise --headless --stage " +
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
}

INSTANTIATE_TEST_SUITE_P(Shipped, StageReplay, ::testing::ValuesIn(ShippedStages()),
                         [](const auto& info) { return "stage" + std::to_string(info.param); });
}  // namespace
