// A headless run that clears stage 1 leaves its analytics in the data directory: the
// first-open time stored and one stage-result line in the JSON-lines file.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/run_command.h"
#include "support/temp_assets.h"

TEST(AnalyticsRun, AHeadlessClearAppendsTheStageResultLine) {
    TempDir data;
    std::string replay =
        std::string(SUNRISE_SOURCE_DIR) + "/tests/scenarios/replays/clear_stage1.json";
    std::string cmd = ProgramCommand("sunrise") + " --headless --scene main --stage 1 --replay " +
                      replay + " --frames 420 --data-dir " + data.path() + " --log '' 2>&1";
    for (int run = 0; run < 2; ++run) {
        auto [exitCode, out] = RunCommand(cmd);
        ASSERT_EQ(exitCode, 0) << out;
    }
    std::ifstream in(data / "analytics.jsonl");
    std::vector<nlohmann::ordered_json> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::ordered_json::parse(line));
    ASSERT_EQ(lines.size(), 2u);  // one clear per run
    for (auto& l : lines) {
        EXPECT_EQ(l["event"], "select_content");
        EXPECT_EQ(l["params"].dump(), R"({"content_type":"Stage 0001 True","item_id":"0h"})");
    }
    EXPECT_NE(lines[0]["session"], lines[1]["session"]);
}

// A real launch (no --scene: the shipped launch scene) runs the dependency check and reports
// the screen active when it completes: the launch scene, or "main" once it has handed over.
TEST(AnalyticsRun, TheShippedLaunchSceneChecksDependenciesAndReportsTheScreen) {
    TempDir data;
    std::string cmd = ProgramCommand("sunrise") + " --headless --frames 30 --data-dir " +
                      data.path() + " --log '' 2>&1";
    auto [exitCode, out] = RunCommand(cmd);
    ASSERT_EQ(exitCode, 0) << out;
    std::ifstream in(data / "analytics.jsonl");
    std::vector<nlohmann::ordered_json> screens;
    for (std::string line; std::getline(in, line);) {
        auto l = nlohmann::ordered_json::parse(line);
        if (l["event"] == "screen_view") screens.push_back(l);
    }
    ASSERT_EQ(screens.size(), 1u);
    std::string name = screens[0]["params"]["screen_name"];
    EXPECT_TRUE(name == "Launch" || name == "main") << name;
    EXPECT_EQ(screens[0]["params"]["screen_class"], name);
}
