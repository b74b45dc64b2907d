// Analytics: the stage-result event's values, the first-open time, the launch-time
// dependency check and its worker-thread continuation, and the local JSON-lines provider.
#include "platform/device/analytics.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "analytics/GAManager.h"
#include "platform/core/app.h"
#include "platform/core/culture.h"
#include "platform/core/date_time.h"
#include "platform/core/log.h"
#include "platform/core/number_parse.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/storage/settings.h"
#include "play/GameMaster.h"
#include "progress/TimeUtil.h"
#include "support/temp_assets.h"

namespace {

// Checks what reaches an analytics provider and when. The fixture sends events to a JSON-lines
// file in a temporary data directory, which ReadLines parses back one object per line, and
// MakeWorld writes small scenes that start a GAManager on loading. Dependency checks finish on
// worker threads, so tests wait for them before looking at results. GatedProvider replaces the
// file where a test must decide when a check completes or make it fail.
std::vector<nlohmann::ordered_json> ReadLines(const std::string& path) {
    std::vector<nlohmann::ordered_json> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        out.push_back(nlohmann::ordered_json::parse(line));
    return out;
}

// In whole seconds. The clock can tick between two reads, so tests compare against it with a
// tolerance of 2 or choose values that a second does not change.
int64_t Now() { return TimeUtil::GetUnixTime(DateTime::Now()); }

class AnalyticsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetDestination("");
        Log::ClearRecent();
        Culture::SetCurrent("");
        ASSERT_TRUE(Settings::Open(data.path()));
        // The same name the default provider uses inside the data directory, which lets a test
        // that drops this provider read its events from the same path.
        file = (data / "analytics.jsonl");
        Analytics::SetProvider(Analytics::MakeLocalProvider(file));
    }
    void TearDown() override {
        // Has to come first: a check still running on a worker may use the provider and the scene
        // name while the lines below take them away.
        Analytics::WaitForPendingChecks();
        Analytics::SetProvider(nullptr);
        world.reset();
        Settings::Close();
        Culture::SetCurrent("");
    }
    // A world with a launch scene (build index 0) and "main", each holding what `launch`
    // and `main` say, written into a throwaway asset root.
    void MakeWorld(const std::string& launch, const std::string& main) {
        assets.Write("Scenes/Launch.json", launch);
        assets.Write("Scenes/main.json", main);
        world = std::make_unique<World>(assets.root());
    }

    TempDir data;
    TempAssets assets;
    std::string file;
    std::unique_ptr<World> world;
};

// Loading a scene with this text brings a GAManager to life; kEmpty gives a scene that can be
// entered without one.
const char* kWithManager = R"({"objects":[{"name":"GA","components":[{"type":"GAManager"}]}]})";
const char* kEmpty = R"({"objects":[]})";

TEST(GaValues, ContentTypeAndItemId) {
    struct {
        int32_t stage;
        bool clear;
        const char* text;
    } types[] = {{3, true, "Stage 0003 True"},
                 {125, false, "Stage 0125 False"},
                 {7, false, "Stage 0007 False"},
                 {12345, true, "Stage 12345 True"}};
    // The stage number is padded to four digits and never cut: 3 becomes 0003, while 12345 keeps
    // all five.
    for (auto& t : types) EXPECT_EQ(GAManager::StageContentType(t.stage, t.clear), t.text);

    Culture::SetCurrent("");
    struct {
        int64_t seconds;
        const char* text;
    } ids[] = {{0, "0h"},       {300, "0h"},     {359, "0h"},           {360, "0.1h"},
               {1200, "0.3h"},  {5340, "1.4h"},  {9000, "2.5h"},        {-1, "-0.1h"},
               {-180, "-0.1h"}, {-361, "-0.2h"}, {36000 * 100, "1000h"}};
    // Hours are rounded down to a tenth, that is, to steps of 360 s. 5340 / 360 is 14.8, so 14
    // steps and "1.4h". Negative times also round downward: -361 / 360 is just below -1, so -2
    // steps and "-0.2h".
    for (auto& i : ids) EXPECT_EQ(GAManager::ElapsedItemId(i.seconds), i.text) << i.seconds;
    // The culture decides the decimal mark. It is process-wide, so the default is put back
    // afterwards.
    Culture::SetCurrent("de-DE");
    EXPECT_EQ(GAManager::ElapsedItemId(5340), "1,4h");
    Culture::SetCurrent("");
}

// A program that never names a data directory (a tool, a benchmark) keeps its events off
// the disk instead of writing them into the folder it was started from; once one is named,
// they go there.
TEST_F(AnalyticsTest, EventsGoToTheDataDirectoryAndNowhereWithoutOne) {
    namespace fs = std::filesystem;
    // The working directory and the data directory belong to the whole process, so both are saved
    // here and restored at the end for the tests that follow.
    const std::string before = Application::dataDir();
    const fs::path cwd = fs::current_path();
    TempDir elsewhere;
    fs::current_path(elsewhere.path());
    Application::SetDataDir("");
    Analytics::SetProvider(nullptr);  // the next event makes the default provider
    Analytics::LogEvent("first", {});
    EXPECT_FALSE(fs::exists(fs::path(elsewhere.path()) / "analytics.jsonl"));

    Application::SetDataDir(data.path());
    // Dropping the provider again makes the next event build a new default one, which then sees
    // the data directory just set.
    Analytics::SetProvider(nullptr);
    Analytics::LogEvent("second", {});
    auto lines = ReadLines(file);
    // One line only: the first event was dropped, not held back until a directory was known.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], "second");
    fs::current_path(cwd);
    Application::SetDataDir(before);
}

TEST_F(AnalyticsTest, StageResultsGoToTheProviderInOrderWithTheirParameters) {
    Settings::SetString("FirstOpenTime", std::to_string(Now() - 5 * 60));
    GAManager ga;
    GAManager::LogStageResult(3, true);
    Settings::SetString("FirstOpenTime", std::to_string(Now() - 9000 - 10));
    GAManager::LogStageResult(125, false);
    ga.GaPurchaseNoads();

    auto lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], Analytics::kEventSelectContent);
    EXPECT_EQ(lines[0]["params"].dump(), R"({"content_type":"Stage 0003 True","item_id":"0h"})");
    EXPECT_EQ(lines[1]["params"].dump(), R"({"content_type":"Stage 0125 False","item_id":"2.5h"})");
    EXPECT_EQ(lines[2]["event"], Analytics::kEventEcommercePurchase);
    EXPECT_EQ(lines[2]["params"].dump(), R"({"item_id":"NoAds","value":420})");
    // One session id per run, and a time stamp on each line.
    EXPECT_EQ(lines[0]["session"], lines[2]["session"]);
    for (auto& l : lines) EXPECT_EQ(l["time"].get<std::string>().back(), 'Z');
}

TEST_F(AnalyticsTest, ResumeTimeReadsAbsentAndMinusOneAsNothingAndAClockSetBackAsNegative) {
    EXPECT_NEAR(static_cast<double>(GAManager::GetResumeTime()), static_cast<double>(Now()),
                2);  // absent: "0"
    Settings::SetString("FirstOpenTime", "-1");
    EXPECT_EQ(GAManager::GetResumeTime(), 0);
    // The stored time lies 180 s ahead, so the elapsed time is about -180 s. Everything from -1 to
    // -360 s reads "-0.1h", so a tick of the clock does not matter.
    Settings::SetString("FirstOpenTime", std::to_string(Now() + 180));
    EXPECT_EQ(GAManager::ElapsedItemId(GAManager::GetResumeTime()), "-0.1h");
}

TEST_F(AnalyticsTest, FirstOpenIsStoredOnceAndTheCheckRunsOnlyInTheLaunchScene) {
    // Both scenes hold a manager, so the missing second event shows that the scene decides about
    // the check, not the absence of a manager.
    MakeWorld(kWithManager, kWithManager);
    ASSERT_TRUE(world->LoadSceneNow("Launch"));
    // The check continues on a worker thread, and its event may not be in the file before this
    // returns.
    Analytics::WaitForPendingChecks();
    std::string first = Settings::GetString("FirstOpenTime");
    ASSERT_FALSE(first.empty());
    EXPECT_NEAR(static_cast<double>(*Strings::ParseInt64(first)), static_cast<double>(Now()), 2);
    auto lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], "screen_view");
    EXPECT_EQ(lines[0]["params"].dump(), R"({"screen_name":"Launch","screen_class":"Launch"})");

    // A later launch keeps the stored time; "main" starts no check.
    Settings::SetString("FirstOpenTime", "1000");
    ASSERT_TRUE(world->LoadSceneNow("main"));
    Analytics::WaitForPendingChecks();
    EXPECT_EQ(Settings::GetString("FirstOpenTime"), "1000");
    EXPECT_EQ(ReadLines(file).size(), 1u);
}

// A provider whose dependency check waits until the test lets it finish, and which can fail.
class GatedProvider final : public Analytics::Provider {
  public:
    explicit GatedProvider(Analytics::DependencyStatus result) : result_(result) {}
    Analytics::DependencyStatus CheckDependencies() override {
        std::unique_lock lock(m_);
        // The wait releases the mutex while it blocks, so Open and the recording methods can still
        // take it. The predicate also covers an Open that comes before the check starts to wait.
        cv_.wait(lock, [&] { return open_; });
        return result_;
    }
    void SetCurrentScreen(const std::string& name, const std::string& cls) override {
        std::lock_guard lock(m_);
        screens_.push_back(name + "/" + cls);
    }
    void LogEvent(const std::string& name, const std::vector<Analytics::Parameter>&) override {
        std::lock_guard lock(m_);
        events_.push_back(name);
    }
    void Open() {
        std::lock_guard lock(m_);
        // Set under the mutex, so a waiter cannot miss the notification between testing the flag
        // and going to sleep. It is never cleared, so later checks pass straight through.
        open_ = true;
        cv_.notify_all();
    }
    std::vector<std::string> screens() {
        std::lock_guard lock(m_);
        // Returns a copy made under the lock, so the test can compare it while workers go on
        // recording.
        return screens_;
    }
    std::vector<std::string> events() {
        std::lock_guard lock(m_);
        return events_;
    }

  private:
    Analytics::DependencyStatus result_;
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
    std::vector<std::string> screens_, events_;
};

TEST_F(AnalyticsTest, ACheckThatCompletesAfterTheHandOverReportsTheSceneActiveThen) {
    auto gated = std::make_unique<GatedProvider>(Analytics::DependencyStatus::Available);
    // Ownership moves to Analytics on the next line. The plain pointer stays usable until TearDown
    // replaces the provider.
    GatedProvider* provider = gated.get();
    Analytics::SetProvider(std::move(gated));
    MakeWorld(kWithManager, kEmpty);
    ASSERT_TRUE(world->LoadSceneNow("Launch"));
    SceneManager::LoadScene("main");
    world->Frame(1.f / 60);  // the load takes effect at the end of this frame
    // Opened only after the frame has switched scenes, so the check is sure to finish with "main"
    // active. Opened earlier, it could report either scene.
    provider->Open();
    Analytics::WaitForPendingChecks();
    EXPECT_EQ(provider->screens(), std::vector<std::string>{"main/main"});
}

TEST_F(AnalyticsTest, AFailedCheckLogsItsStatusSetsNoScreenAndEventsStillGoOut) {
    auto gated =
        std::make_unique<GatedProvider>(Analytics::DependencyStatus::UnavailableUpdateRequired);
    GatedProvider* provider = gated.get();
    Analytics::SetProvider(std::move(gated));
    MakeWorld(kWithManager, kEmpty);
    ASSERT_TRUE(world->LoadSceneNow("Launch"));
    // Must come before the wait, which would otherwise never return, since the check is held until
    // the gate opens.
    provider->Open();
    Analytics::WaitForPendingChecks();
    EXPECT_TRUE(provider->screens().empty());
    EXPECT_TRUE(Log::Contains("UnavailableUpdateRequired"));
    // The provider records the event although its check failed, so logging does not depend on the
    // result of the check.
    GAManager().GaPlayStageLog(false);
    EXPECT_EQ(provider->events(), std::vector<std::string>{Analytics::kEventSelectContent});
}

// The continuation reads the scene name while the main thread keeps changing scenes: the
// name it reads is always one of the scenes, never torn (run under the asan preset too).
TEST_F(AnalyticsTest, SceneNameReadsFromWorkersStayWholeWhileScenesChange) {
    MakeWorld(kWithManager, kEmpty);
    std::atomic<int> bad{0};
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop) {
            std::string n = Analytics::ActiveSceneName();
            // An empty name is accepted because the reader starts before the first scene is
            // loaded.
            if (!n.empty() && n != "Launch" && n != "main") ++bad;
        }
    });
    for (int i = 0; i < 200; ++i) {
        // Even passes load "main" and odd ones "Launch", so each of the 200 passes changes the
        // scene. Each load of "Launch" also starts a manager, whose check reads the name from a
        // worker as well.
        SceneManager::LoadScene(i % 2 ? "Launch" : "main");
        world->Frame(1.f / 60);
    }
    stop = true;
    // The reader refers to the locals above, so it has to end before they go out of scope and
    // before the final count is read.
    reader.join();
    EXPECT_EQ(bad.load(), 0);
}

}  // namespace

// Coming back to the launch scene again and again starts a check each time: the threads of
// the finished ones are joined, not held with their stacks (the fuzzed frame loop, which
// starts fresh worlds all the time, ran out of threads after some hundred thousand inputs).
TEST_F(AnalyticsTest, FinishedChecksAreNotHeldHoweverOftenTheLaunchSceneLoads) {
    MakeWorld(kWithManager, kEmpty);
    for (size_t loads = 1; loads <= 60; ++loads) {
        ASSERT_TRUE(world->LoadSceneNow("Launch"));
        // Each check's continuation writes its screen line; wait for it, not for the thread.
        for (int i = 0; i < 5000 && ReadLines(file).size() < loads; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(ReadLines(file).size(), loads);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_LE(Analytics::RunningChecks(), 1);
}

// A check still running when the program exits writes its line into analytics state that is
// still there: the process ends cleanly (under ASan, a use after free before).
TEST(AnalyticsExit, ACheckRunningAtExitEndsCleanly) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Log::SetDestination("");
        Analytics::SetProvider(Analytics::MakeLocalProvider(""));
        Analytics::CheckDependenciesAsync([](Analytics::DependencyStatus) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            Analytics::SetCurrentScreen("Launch", "Launch");
        });
        std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}
