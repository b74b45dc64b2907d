// The game as a player runs it, on data directories that are shared, full or odd: two copies
// clearing stages at once keep both clears, a pipe in the data directory does not hang the
// start, a full disk is said and not reported to analytics as a kept clear.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "platform/core/log.h"
#include "platform/storage/settings.h"
#include "progress/ClearStageController.h"
#include "support/lock_holder.h"
#include "support/run_command.h"
#include "support/temp_assets.h"

namespace fs = std::filesystem;

namespace {
std::string Game() { return ProgramCommand("sunrise") + " --headless"; }
std::string Replay(int stage) {
    char name[32];
    std::snprintf(name, sizeof name, "stage%03d.json", stage);
    return std::string(SUNRISE_SOURCE_DIR) + "/tests/scenarios/replays/" + name;
}
std::string ClearRun(int stage, const std::string& dir, const std::string& log) {
    return Game() + " --stage " + std::to_string(stage) + " --replay " + Replay(stage) +
           " --frames 700 --data-dir " + dir + " --log " + log;
}
std::set<int> StoredClears(const std::string& dir) {
    Log::SetDestination("");
    Settings::Open(dir);
    auto nos = ClearStageController().LoadClearList().clearStageNos;
    Settings::Close();
    return {nos.begin(), nos.end()};
}
// Lines of the data directory's analytics file that hold `text` (a stage result, say).
int AnalyticsLinesWith(const std::string& dir, const std::string& text) {
    std::ifstream analytics(fs::path(dir) / "analytics.jsonl");
    int n = 0;
    for (std::string line; std::getline(analytics, line);)
        n += line.find(text) != std::string::npos;
    return n;
}
int Trials() {
    const char* env = std::getenv("SUNRISE_TWO_COPIES_TRIALS");
    return env && std::atoi(env) > 0 ? std::atoi(env) : 12;
}
}  // namespace

// Two real game processes on one data directory, one clearing stage 1 and one stage 2 at
// the same time: both clears stored, in every trial. SUNRISE_TWO_COPIES_TRIALS=500 runs more.
TEST(TwoCopiesRun, BothClearsAreKeptInEveryTrial) {
    int trials = Trials(), lost = 0;
    for (int trial = 1; trial <= trials; ++trial) {
        TempDir data;
        // Appended piece by piece: GCC 12 at -O3 takes "(" + std::string for an overlapping
        // copy (-Wrestrict) on arm64.
        std::string cmd = "(";
        cmd += ClearRun(1, data.path(), "''") + "; echo one=$?) & (";
        cmd += ClearRun(2, data.path(), "''") + "; echo two=$?) & wait";
        auto [exitCode, out] = RunCommand("sh -c \"" + cmd + "\" 2>&1");
        ASSERT_NE(out.find("one=0"), std::string::npos) << out;
        ASSERT_NE(out.find("two=0"), std::string::npos) << out;
        std::set<int> stored = StoredClears(data.path());
        if (stored != std::set<int>{1, 2}) {
            ++lost;
            ADD_FAILURE() << "trial " << trial << ": stored " << ::testing::PrintToString(stored)
                          << "\n"
                          << out;
        }
        EXPECT_EQ(AnalyticsLinesWith(data.path(), " True\""), 2) << "trial " << trial;
    }
    std::printf("two copies: %d trials, %d lost a clear\n", trials, lost);
}

// A clear the store could keep only while the game was leaving (another copy held the
// database to the end of the run) is still reported: it used to be kept after the world was
// gone, so nobody heard it, and analytics missed a clear in a few hundred two-copy runs.
TEST(DataDirRun, AClearKeptOnlyWhileLeavingIsStillReported) {
    TempDir data;
    const std::string log = data / "run.log";
    RunCommand(Game() + " --frames 1 --data-dir " + data.path() + " --log ''");  // the store
    CommandResult run;
    std::thread game([&] { run = RunCommand(ClearRun(1, data.path(), log) + " 2>&1"); });
    // Locked out of the store once its stage has started, some hundred frames before its clear
    // (the holder waits out a write of the game's own that is under way).
    bool started = false;
    for (int i = 0; i < 20000 && !started; ++i) {
        started = ReadFile(log).find("stage : 1") != std::string::npos;
        if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(started);
    LockHolder other(data / "settings.db");
    EXPECT_TRUE(other.ok);
    // The run's 700 frames take a fraction of a second, then leaving waits up to two seconds
    // for the lock. (A much slower machine clears after the release, which proves less but
    // never fails.)
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    other.Release();
    game.join();
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(StoredClears(data.path()), std::set<int>{1});
    EXPECT_EQ(AnalyticsLinesWith(data.path(), "Stage 0001 True"), 1) << ReadFile(log);
}

// A pipe at ads.json (or any data-dir file the game opens) used to block the start for ever.
TEST(DataDirRun, APipeAtAdsJsonDoesNotHangTheStart) {
    TempDir data;
    ASSERT_EQ(mkfifo((data / "ads.json").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo((data / "analytics.jsonl").c_str(), 0644), 0);
    std::string log = data / "log.txt";
    auto [exitCode, out] =
        RunCommand("timeout 60 " + ClearRun(1, data.path(), log) + " 2>&1 < /dev/null");
    EXPECT_EQ(exitCode, 0) << out;  // 124: timed out
    std::string text = ReadFile(log);
    EXPECT_NE(text.find("ads.json is not a regular file, refused"), std::string::npos) << text;
    EXPECT_NE(text.find("analytics.jsonl is not a regular file, refused"), std::string::npos)
        << text;
    EXPECT_EQ(StoredClears(data.path()), std::set<int>{1});
}

// A settings.db that is a link: refused with one line on stderr, the file it points to
// untouched, the notice shown.
TEST(DataDirRun, ALinkedStoreIsRefusedAndItsTargetUntouched) {
    TempDir data, outside;
    std::ofstream(outside / "target.db") << "not yours";
    fs::create_symlink(outside / "target.db", data / "settings.db");
    std::string scene = outside / "scene.json";
    auto [exitCode, out] =
        RunCommand(ClearRun(1, data.path(), "''") + " --dump-scene " + scene + " 2>&1 >/dev/null");
    EXPECT_EQ(exitCode, 0) << out;
    EXPECT_NE(out.find("settings.db is a symbolic link, refused"), std::string::npos) << out;
    EXPECT_EQ(ReadFile(outside / "target.db"), "not yours");
    EXPECT_NE(ReadFile(scene).find("\"SaveNotice\""), std::string::npos);
}

// A full disk (a small tmpfs, filled): the run says once that progress is not kept, shows
// the notice, and analytics reports no clear that was not stored.
TEST(DataDirRun, AFullDiskIsSaidAndNoUnkeptClearIsReported) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a small tmpfs";
    TempDir disk, outside;
    if (std::system(("mount -t tmpfs -o size=512k tmpfs " + disk.path() + " 2>/dev/null").c_str()))
        GTEST_SKIP() << "cannot mount a tmpfs here";
    struct Unmount {
        std::string dir;
        ~Unmount() { (void)!std::system(("umount " + dir).c_str()); }
    } unmount{disk.path()};
    // A first run stores its first-start settings and analytics; then the disk fills up.
    auto first = RunCommand(ClearRun(1, disk.path(), "''") + " 2>&1");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    (void)!std::system(("dd if=/dev/zero of=" + disk / "filler" + " bs=4k 2>/dev/null").c_str());
    std::string scene = outside / "scene.json";
    auto [exitCode, out] =
        RunCommand(ClearRun(3, disk.path(), "''") + " --dump-scene " + scene + " 2>&1 >/dev/null");
    EXPECT_EQ(exitCode, 0) << out;
    size_t said = 0;
    for (size_t at = out.find("sunrise: settings:"); at != std::string::npos;
         at = out.find("sunrise: settings:", at + 1))
        ++said;
    EXPECT_EQ(said, 1u) << out;
    EXPECT_NE(ReadFile(scene).find("\"SaveNotice\""), std::string::npos);
    EXPECT_EQ(ReadFile(disk / "analytics.jsonl").find("Stage 0003 True"), std::string::npos);
    fs::remove(disk / "filler");
    EXPECT_EQ(StoredClears(disk.path()), std::set<int>{1});
}
