// Frame statistics: nearest-rank quantiles, the budget counts and the phase columns.
#include "platform/core/frame_stats.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

TEST(FrameStats, QuantilesBudgetsAndPhasesOfARun) {
    FrameStats stats;
    // 100 frames of 1..100 ms of simulation; frame 100 also waits 20 ms to present.
    for (int i = 1; i <= 100; ++i)
        stats.Add({0.0005, i / 1000.0, 0.001, i == 100 ? 0.020 : 0.0, 0.0});
    auto j = nlohmann::json::parse(stats.SummaryJson());
    EXPECT_EQ(j["frames"], 100);
    EXPECT_NEAR(j["first"].get<double>(), 2.5, 1e-9);  // its input, simulation and drawing
    EXPECT_NEAR(j["simulation"]["median"].get<double>(), 50, 1e-9);
    EXPECT_NEAR(j["simulation"]["p95"].get<double>(), 95, 1e-9);
    EXPECT_NEAR(j["simulation"]["p99"].get<double>(), 99, 1e-9);
    EXPECT_NEAR(j["simulation"]["max"].get<double>(), 100, 1e-9);
    // Work over 16.7 ms: frames of 16..100 ms of simulation plus 1.5 ms of input and drawing.
    EXPECT_EQ(j["total"]["over16_7ms"], 85);
    EXPECT_EQ(j["total"]["over33ms"], 69);
    EXPECT_NEAR(j["total"]["max"].get<double>(), 101.5, 1e-9);  // presenting is not work
    EXPECT_EQ(j["present"]["over16_7ms"], 1);
    EXPECT_NEAR(j["draw"]["median"].get<double>(), 1, 1e-9);
}

TEST(FrameStats, NoFramesGivesZeros) {
    auto j = nlohmann::json::parse(FrameStats().SummaryJson());
    EXPECT_EQ(j["frames"], 0);
    EXPECT_EQ(j["first"], 0.0);
    EXPECT_EQ(j["total"]["max"], 0.0);
    EXPECT_EQ(j["interval"]["p99"], 0.0);
}
