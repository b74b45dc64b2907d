// The files of the data directory the game reads and writes itself, each put there as a
// link, a pipe or in a linked folder: refused with one line, nothing read or written where
// a link points, no hang; plain files go on working.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "builder/CreateScriptable.h"
#include "platform/core/app.h"
#include "platform/core/log.h"
#include "platform/device/analytics.h"
#include "platform/storage/data_file.h"
#include "support/run_command.h"
#include "support/temp_assets.h"

namespace fs = std::filesystem;

namespace {
class DataDirFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetDestination("");
        Log::ClearRecent();
        Application::SetDataDir(data.path());
        std::ofstream(outside / "target") << "SECRET-BYTES";
    }
    void TearDown() override { Application::SetDataDir(""); }
    int ErrorLines() {
        int n = 0;
        for (auto& l : Log::Recent()) n += l.rfind("error: ", 0) == 0;
        return n;
    }
    bool LogHas(const std::string& text) { return Log::Contains(text); }
    std::string Target() { return ReadFile(outside / "target"); }
    Stage SmallStage() {
        Stage s;
        s.goal = GoalInfo({1, 2}, {1, 1, 1}, 0);
        return s;
    }

  public:
    TempDir data, outside;
};
}  // namespace

TEST_F(DataDirFiles, AMadeStageSavedThroughALinkNeverWritesWhereItPoints) {
    const struct {
        const char* name;
        std::function<void(DataDirFiles&)> arrange;
    } cases[] = {
        {"TemporaryFileIsALink",
         [](DataDirFiles& t) {
             fs::create_directories(t.data / "made_stages");
             fs::create_symlink(t.outside / "target", t.data / "made_stages/stage003.json.tmp");
         }},
        {"FolderIsALink",
         [](DataDirFiles& t) {
             fs::create_directory_symlink(t.outside.path(), t.data / "made_stages");
         }},
        {"TemporaryFileIsAPipe",
         [](DataDirFiles& t) {
             fs::create_directories(t.data / "made_stages");
             mkfifo((t.data / "made_stages/stage003.json.tmp").c_str(), 0644);
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data.path());
        fs::create_directories(data.path());
        for (auto& e : fs::directory_iterator(outside.path()))
            if (e.path().filename() != "target") fs::remove_all(e.path());
        Log::ClearRecent();
        c.arrange(*this);
        EXPECT_FALSE(CreateScriptable::Save(3, SmallStage()));
        EXPECT_EQ(ErrorLines(), 1);
        EXPECT_TRUE(LogHas("refused")) << Log::Recent().back();
        EXPECT_EQ(Target(), "SECRET-BYTES");
        EXPECT_FALSE(fs::exists(outside / "stage003.json"));
        EXPECT_FALSE(CreateScriptable::LoadSaved(3).has_value());
    }
}

TEST_F(DataDirFiles, AMadeStageThatIsALinkIsNotReadAndNoByteOfItIsLogged) {
    fs::create_directories(data / "made_stages");
    // A file only its owner may read; read through the link, its bytes would reach the log.
    chmod((outside / "target").c_str(), 0600);
    fs::create_symlink(outside / "target", data / "made_stages/stage003.json");
    EXPECT_FALSE(CreateScriptable::LoadSaved(3).has_value());
    EXPECT_EQ(ErrorLines(), 1);
    EXPECT_TRUE(LogHas("symbolic link, refused")) << Log::Recent().back();
    for (auto& l : Log::Recent()) EXPECT_EQ(l.find("SECRET"), std::string::npos) << l;
}

TEST_F(DataDirFiles, PlainMadeStagesStillSaveAndLoad) {
    ASSERT_TRUE(CreateScriptable::Save(3, SmallStage()));
    ASSERT_TRUE(CreateScriptable::Save(3, SmallStage()));  // over the old one
    auto back = CreateScriptable::LoadSaved(3);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->ToJson(), SmallStage().ToJson());
    EXPECT_EQ(ErrorLines(), 0);
    EXPECT_FALSE(fs::exists(data / "made_stages/stage003.json.tmp"));
}

TEST_F(DataDirFiles, AnalyticsNeverAppendsThroughALink) {
    fs::create_symlink(outside / "target", data / "analytics.jsonl");
    auto provider = Analytics::MakeLocalProvider(data / "analytics.jsonl");
    EXPECT_EQ(provider->CheckDependencies(), Analytics::DependencyStatus::UnavailableMissing);
    provider->LogEvent("select_content", {{"content_type", std::string("Stage 0001 True")}});
    provider->LogEvent("select_content", {{"content_type", std::string("Stage 0002 True")}});
    EXPECT_EQ(Target(), "SECRET-BYTES");
    EXPECT_EQ(ErrorLines(), 1);
    EXPECT_TRUE(LogHas("symbolic link, refused"));
}

// A pipe would block a plain open until someone writes to it: the read returns at once.
TEST_F(DataDirFiles, APipeIsRefusedWithoutWaiting) {
    std::string pipe = data / "ads.json";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    std::string error;
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(DataFile::Read(pipe, error).has_value());
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    EXPECT_FALSE(DataFile::Append(pipe, "x", error));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_FALSE(DataFile::Read(data / "absent.json", error).has_value());
    EXPECT_EQ(error, "");  // absent is not an error
}
