// --frame-stats writes the run's frame-time summary at exit.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/run_command.h"
#include "support/temp_assets.h"

TEST(FrameStatsRun, AHeadlessRunWritesOneSampleAFrame) {
    TempDir data;
    std::string out = data / "stats.json";
    std::string cmd = ProgramCommand("sunrise") +
                      " --headless --scene main --frames 90 --data-dir " + data.path() +
                      " --log '' --frame-stats " + out + " 2>&1";
    auto run = RunCommand(cmd);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(out);
    auto j = nlohmann::json::parse(in);
    EXPECT_EQ(j["frames"], 90);
    for (const char* phase : {"total", "input", "simulation", "draw", "present", "interval"})
        for (const char* key : {"median", "p95", "p99", "max", "over16_7ms", "over33ms"})
            EXPECT_TRUE(j[phase].contains(key)) << phase << " " << key;
    EXPECT_GT(j["simulation"]["max"].get<double>(), 0);
    EXPECT_EQ(j["drawing"], "offscreen");
    EXPECT_EQ(j["renderer"], "");
}

// In a window (SDL's dummy video driver: no GPU), the record says which way frames were drawn.
TEST(FrameStatsRun, AWindowedRunSaysWhichDrawingPathRan) {
    struct Case {
        const char* drawing;
        const char* path;
    };
    for (const Case& c : {Case{"auto", "raster"}, Case{"raster", "raster"}, Case{"gpu", "gpu"}}) {
        TempDir data;
        std::string out = data / "stats.json";
        std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                          ProgramCommand("sunrise") + " --scene main --frames 5 " + "--drawing " +
                          c.drawing + " --data-dir " + data.path() + " --log '' --frame-stats " +
                          out + " 2>&1";
        auto run = RunCommand(cmd);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        std::ifstream in(out);
        auto j = nlohmann::json::parse(in);
        EXPECT_EQ(j["drawing"], c.path) << c.drawing;
        EXPECT_FALSE(j["renderer"].get<std::string>().empty()) << c.drawing;
    }
}
