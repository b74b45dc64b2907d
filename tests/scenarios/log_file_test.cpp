// Where a player's run writes its debug log: a bounded file in the data directory, the
// previous run's kept beside it; `--log -` writes to stdout instead.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_assets.h"

namespace {
std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
std::string RunGame(const std::string& args) {
    std::string cmd =
        std::string(SUNRISE_BINARY_DIR) + "/sunrise --headless --frames 5 " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    EXPECT_EQ(pclose(p), 0) << out;
    return out;
}

TEST(LogDestination, ARunLogsToTheDataDirectoryAndKeepsThePreviousRun) {
    TempDir data;
    std::string out = RunGame("--stage 1 --data-dir " + data.path());
    EXPECT_EQ(out.find("stage : 1"), std::string::npos);  // the terminal stays quiet
    EXPECT_NE(Read(data / "sunrise.log").find("stage : 1"), std::string::npos);
    RunGame("--stage 2 --data-dir " + data.path());
    EXPECT_NE(Read(data / "sunrise.previous.log").find("stage : 1"), std::string::npos);
    EXPECT_NE(Read(data / "sunrise.log").find("stage : 2"), std::string::npos);
    EXPECT_EQ(Read(data / "sunrise.log").find("stage : 1"), std::string::npos);
}

TEST(LogDestination, DashSendsTheLogToStdout) {
    TempDir data;
    std::string out = RunGame("--stage 3 --log - --data-dir " + data.path());
    EXPECT_NE(out.find("stage : 3"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(data / "sunrise.log"));
}
}  // namespace
