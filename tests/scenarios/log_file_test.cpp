// Where a player's run writes its debug log: a bounded file in the data directory, the
// previous run's kept beside it; `--log -` writes to stdout instead.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/run_command.h"
#include "support/temp_assets.h"

namespace {
std::string RunGame(const std::string& args) {
    auto run = RunCommand(ProgramCommand("sunrise") + " --headless --frames 5 " + args + " 2>&1");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return run.output;
}

TEST(LogDestination, ARunLogsToTheDataDirectoryAndKeepsThePreviousRun) {
    TempDir data;
    std::string out = RunGame("--stage 1 --data-dir " + data.path());
    EXPECT_EQ(out.find("stage : 1"), std::string::npos);  // the terminal stays quiet
    EXPECT_NE(ReadFile(data / "sunrise.log").find("stage : 1"), std::string::npos);
    RunGame("--stage 2 --data-dir " + data.path());
    EXPECT_NE(ReadFile(data / "sunrise.previous.log").find("stage : 1"), std::string::npos);
    EXPECT_NE(ReadFile(data / "sunrise.log").find("stage : 2"), std::string::npos);
    EXPECT_EQ(ReadFile(data / "sunrise.log").find("stage : 1"), std::string::npos);
}

TEST(LogDestination, DashSendsTheLogToStdout) {
    TempDir data;
    std::string out = RunGame("--stage 3 --log - --data-dir " + data.path());
    EXPECT_NE(out.find("stage : 3"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(data / "sunrise.log"));
}
// A message quoting a huge input (a 6 MiB click target from a replay) is cut, so the log
// and its older part both stay under their 4 MB.
TEST(LogDestination, AHugeMessageIsCutAndTheFileStaysUnderItsSize) {
    TempDir data;
    const std::string replay = data / "replay.json";
    std::ofstream(replay) << R"([{"frame":2,"type":"click","target":")" << std::string(6 << 20, 'a')
                          << R"("}])";
    RunGame("--scene Launch --replay " + replay + " --data-dir " + data.path());
    const std::string log = ReadFile(data / "sunrise.log");
    EXPECT_LT(log.size(), 4u << 20);
    EXPECT_FALSE(std::filesystem::exists(data / "sunrise.log.1"));
    EXPECT_NE(log.find(" more bytes)"), std::string::npos);
}
}  // namespace
