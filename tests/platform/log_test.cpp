// The debug log's file: appended to, and kept under its size limit by rolling over.
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/run_command.h"
#include "support/temp_assets.h"

namespace {

TEST(LogFile, StaysUnderItsLimitWithTheOlderLinesInTheRolledFile) {
    TempDir dir;
    std::string path = dir / "game.log";
    std::ofstream(path) << "from before\n";
    Log::SetDestination(path, 1000);
    for (int i = 0; i < 300; ++i) Log::Info("hover line " + std::to_string(i));
    Log::Error("last");
    Log::SetDestination("");
    std::string now = ReadFile(path), rolled = ReadFile(path + ".1");
    EXPECT_LT(std::filesystem::file_size(path), 1000u);
    EXPECT_LE(std::filesystem::file_size(path + ".1"), 1000u + 20);
    EXPECT_NE(now.find("error: last\n"), std::string::npos);
    EXPECT_EQ(rolled.find("from before"), std::string::npos);  // rolled more than once
    EXPECT_NE(rolled.find("hover line"), std::string::npos);
    EXPECT_EQ(now.back(), '\n');
}

TEST(LogFile, WithoutALimitAFileOnlyGrows) {
    TempDir dir;
    std::string path = dir / "game.log";
    Log::SetDestination(path);
    for (int i = 0; i < 200; ++i) Log::Info("line");
    Log::SetDestination("");
    EXPECT_EQ(std::filesystem::file_size(path), 200u * 5);
    EXPECT_FALSE(std::filesystem::exists(path + ".1"));
}
}  // namespace
