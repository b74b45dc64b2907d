// The executable as a shell or a service manager meets it: SIGINT and SIGTERM end a run
// cleanly (settings written out and closed, dumps written), windowed or headless, and a bad
// option is one line.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "support/run_command.h"
#include "support/temp_assets.h"

namespace {
// Runs the built game as a separate process and judges it by its exit status, its output and the
// files it leaves. The signal test forks, waits until the log shows the stage running, sends the
// signal, and reads the settings dump only once the child has exited. WaitFor bounds that last
// wait. The options test goes through a shell command instead, with a fresh data directory for
// each case.
const std::string kBinary = std::string(SUNRISE_BINARY_DIR) + "/sunrise";

// Waits up to `seconds` for the child; returns its wait status, or -1 (after a SIGKILL).
int WaitFor(pid_t child, double seconds) {
    // A steady clock keeps the deadline unaffected by changes to the system time.
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
        // With WNOHANG, waitpid gives 0 while the child still runs and its pid once it has ended,
        // which also reaps it.
        if (waitpid(child, &status, WNOHANG) == child) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // SIGKILL cannot be caught, so the blocking waitpid after it returns and leaves no zombie.
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return -1;
}

// The name is also matched against the log's "quitting on" line, so it must be spelled as the
// program prints it.
struct Stop {
    const char* name;
    int signal;
    bool headless;
};
// GoogleTest finds this by argument type and prints the name instead of the raw bytes.
inline void PrintTo(const Stop& v, std::ostream* os) { *os << v.name; }

class StopSignal : public ::testing::TestWithParam<Stop> {};

TEST_P(StopSignal, EndsTheRunCleanly) {
    TempDir data;
    std::string log = data / "log.txt", dump = data / "settings.json";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::vector<std::string> args = {kBinary,      "--stage",         "1",
                                         "--data-dir", data.path(),       "--log",
                                         log,          "--dump-settings", dump};
        if (GetParam().headless) args.push_back("--headless");
        // In a cross build the emulator runs it, with the program and its options after its own.
        std::istringstream emulator(SUNRISE_TEST_EMULATOR);
        std::vector<std::string> front{std::istream_iterator<std::string>(emulator), {}};
        args.insert(args.begin(), front.begin(), front.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    // Running: the stage controller has stored the stage it started.
    for (int i = 0; i < 1000 && ReadFile(log).find("stage : 1") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_NE(ReadFile(log).find("stage : 1"), std::string::npos) << ReadFile(log);
    kill(child, GetParam().signal);
    int status = WaitFor(child, 20);
    ASSERT_NE(status, -1) << "did not quit";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal instead of quitting";
    EXPECT_EQ(WEXITSTATUS(status), 128 + GetParam().signal);
    EXPECT_NE(ReadFile(log).find(std::string("quitting on ") + GetParam().name), std::string::npos);
    auto settings = nlohmann::json::parse(ReadFile(dump));
    EXPECT_EQ(settings["PlayedStage"]["value"], 1);
    // Closed: the last connection folds the journal into the database and removes it.
    EXPECT_FALSE(std::filesystem::exists(data / "settings.db-wal"));
}

INSTANTIATE_TEST_SUITE_P(
    Both, StopSignal,
    ::testing::Values(Stop{"SIGTERM", SIGTERM, true}, Stop{"SIGINT", SIGINT, true},
                      Stop{"SIGTERM", SIGTERM, false}, Stop{"SIGINT", SIGINT, false}),
    [](const auto& info) {
        // Each signal appears twice, so the suffix keeps test names unique, as in SIGINTHeadless.
        return std::string(info.param.name) + (info.param.headless ? "Headless" : "Windowed");
    });

// Whether the running program `child` (past its exec) catches `sig`.
bool Catches(pid_t child, int sig) {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/" + std::to_string(child) + "/exe", ec);
    if (ec || exe.filename() != "sunrise") return false;
    std::ifstream status("/proc/" + std::to_string(child) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1;
    return false;
}

// A signal while the run is still starting (reading a large replay, before the data
// directory is made) ends it as a quit does too, not by the signal's default action: the
// handlers are the first thing the program sets up.
TEST(StopSignalAtStart, EndsTheRunCleanly) {
    // Under an emulator the process's signal table is the emulator's, caught from its start.
    if (!std::string(SUNRISE_TEST_EMULATOR).empty()) GTEST_SKIP() << "runs under an emulator";
    TempDir scratch;
    const std::string replay = scratch / "replay.json";
    {
        std::ofstream out(replay);
        out << "[";
        for (int i = 0; i < 100000; ++i)
            out << (i ? "," : "") << R"({"frame":99999,"type":"back"})";
        out << "]";
    }
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        const std::string data = scratch / ("data" + std::to_string(sig));
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::vector<std::string> args = {kBinary,      "--headless", "--scene",  "Launch",
                                             "--data-dir", data,         "--replay", replay};
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(kBinary.c_str(), argv.data());
            _exit(127);
        }
        for (int i = 0; i < 20000 && !Catches(child, sig); ++i)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        // Still reading the replay: the data directory comes after it.
        EXPECT_FALSE(std::filesystem::exists(data)) << "the handler came only after start-up";
        kill(child, sig);
        int status = WaitFor(child, 20);
        ASSERT_NE(status, -1) << "did not quit";
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 128 + sig);
    }
}

TEST(Options, ABadOptionIsOneLineAndTheUsageIsBehindHelp) {
    const struct {
        const char* args;
        int exitCode;
        const char* expected;
        int lines;
    } cases[] = {
        {"--bogus", 2, "sunrise: unknown option --bogus (see --help)", 1},
        {"--frames many", 2, "sunrise: --frames needs a whole number of frames (see --help)", 1},
        {"--stage", 2, "sunrise: --stage needs a stage number from 1 (see --help)", 1},
        {"--import-stage", 2, "sunrise: --import-stage needs a shared stage file (see --help)", 1},
        {"--export-stage 3", 2,
         "sunrise: --export-stage needs a made stage number from 1 to 999 and a file (see --help)",
         1},
        {"--help", 0, "usage: sunrise", 7},
        {"--version", 0, "sunrise 0.", 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.args);
        TempDir data;
        std::string cmd =
            ProgramCommand("sunrise") + " --data-dir " + data.path() + " " + c.args + " 2>&1";
        auto [exitCode, out] = RunCommand(cmd);
        EXPECT_EQ(exitCode, c.exitCode);
        EXPECT_EQ(out.rfind(c.expected, 0), 0u) << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), c.lines) << out;
    }
}
}  // namespace
