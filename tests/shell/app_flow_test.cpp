// App start, scene flow, the back key, the tall-screen camera fit and the resume interstitial,
// over the real scenes.
#include <fstream>

#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "shell/LoadScene.h"
#include "shell/MainController.h"
#include "shell/Nextload.h"
#include "shell_fixture.h"
#include "stage/Stage.h"

namespace {

// ---------------------------------------------------------------- launch

struct LaunchCase {
    const char* name;
    std::vector<int32_t> cleared;
    int expectedStage;
};
void PrintTo(const LaunchCase& c, std::ostream* os) { *os << c.name; }

class Launch : public ShellTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(Launch, OpensTheStageAfterTheHighestClearedOne) {
    if (!GetParam().cleared.empty()) StoreCleared(GetParam().cleared);
    Start("Launch");
    Step(2);
    // A stage with no record yet sends the player on to the map.
    EXPECT_EQ(ActiveScene(), Stage::Load(GetParam().expectedStage) ? "main" : "StageSelect");
    EXPECT_EQ(GameMaster::stageNo, GetParam().expectedStage);
    EXPECT_TRUE(GameMaster::createStage);
    EXPECT_EQ(LogCount("stage : " + std::to_string(GetParam().expectedStage)), 1);
    EXPECT_EQ(Settings::GetInt(Const::prefPlayedStage), GetParam().expectedStage);
}

INSTANTIATE_TEST_SUITE_P(ClearedStages, Launch,
                         ::testing::Values(LaunchCase{"FirstLaunch", {}, 1},
                                           LaunchCase{"GapsAreNotFilled", {1, 2, 5}, 6},
                                           LaunchCase{"OrderOfClearingDoesNotMatter", {7, 3}, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellTest, LaunchStoresFullVolumeOnlyWhenNoneIsStored) {
    Start("Launch");
    Step(2);
    EXPECT_TRUE(Settings::HasKey(Const::prefBgmVolume));
    EXPECT_FLOAT_EQ(Settings::GetFloat(Const::prefBgmVolume, -1), 1.0f);

    Settings::SetFloat(Const::prefBgmVolume, 0.0f);  // the player turned the sound off
    Start("Launch");
    Step(2);
    EXPECT_FLOAT_EQ(Settings::GetFloat(Const::prefBgmVolume, -1), 0.0f);
}

// ---------------------------------------------------------------- back key

TEST_F(ShellTest, BackKeyHeldForSecondsActsOnceAndAPressAfterReleaseActsAgain) {
    Start("Launch");
    Step(3);
    ASSERT_EQ(ActiveScene(), "main");
    Log::ClearRecent();
    Input::BackKeyDown();
    StepSeconds(3);
    // One trip through the launch scene back to the stage; holding on never quits.
    EXPECT_EQ(ActiveScene(), "main");
    EXPECT_EQ(LogCount("stage : 1"), 1);
    EXPECT_FALSE(Application::quitRequested());
    Input::BackKeyUp();
    Step(2);
    Input::BackKey();
    Step(3);
    EXPECT_EQ(LogCount("stage : 1"), 2);
    EXPECT_FALSE(Application::quitRequested());
}

// During a run the first press keeps the run on the pause panel; a second press, like a
// press on the start screen or a finished stage's card, goes through the launch scene.
struct StageBackCase {
    const char* name;
    bool run;   // START pressed
    bool fail;  // the run lost (the failure card)
    int pressesToLeave;
};
void PrintTo(const StageBackCase& c, std::ostream* os) { *os << c.name; }
class StageBack : public ShellTest, public ::testing::WithParamInterface<StageBackCase> {};

TEST_P(StageBack, PausesARunFirstAndLeavesFromEverywhereElse) {
    const StageBackCase c = GetParam();
    Start("Launch");
    Step(3);
    ASSERT_EQ(ActiveScene(), "main");
    auto* gm = FindObjectOfType<GameMaster>();
    if (c.run) {
        ASSERT_TRUE(UI::ClickObject(FindObject("Canvas/StartPanel/Card/StartButton")));
        Step(2);
        ASSERT_EQ(gm->status, GameMaster::STATUS::START);
    }
    if (c.fail) gm->Fail(GameMaster::FAIL_CAUSE::FELL);
    Log::ClearRecent();
    for (int press = 1; press < c.pressesToLeave; ++press) {
        Input::BackKey();
        Step(3);
        EXPECT_EQ(LogCount("stage : 1"), 0) << "left at press " << press;
        EXPECT_EQ(gm->status, GameMaster::STATUS::PAUSE);
        EXPECT_TRUE(FindObject("Canvas/PausePanel")->activeSelf());
        EXPECT_EQ(Time::timeScale(), 0.f);
    }
    Input::BackKey();
    Step(3);
    EXPECT_EQ(LogCount("stage : 1"), 1) << "one trip through the launch scene";
    EXPECT_EQ(ActiveScene(), "main");
    EXPECT_FALSE(Application::quitRequested());
}

INSTANTIATE_TEST_SUITE_P(StageScreens, StageBack,
                         ::testing::Values(StageBackCase{"StartScreen", false, false, 1},
                                           StageBackCase{"Running", true, false, 2},
                                           StageBackCase{"FailureCard", true, true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellTest, BackKeyWithAHandlerCallsItInsteadOfLeaving) {
    Start("StageSelect");
    Step(2);
    int calls = 0;
    FindObjectOfType<MainController>()->escapeEvent = [&] { ++calls; };
    Input::BackKey();
    Step(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ActiveScene(), "StageSelect");
}

TEST_F(ShellTest, BackKeyOnTheMapGoesThroughTheLaunchSceneToTheNextStage) {
    StoreCleared({1});
    Start("StageSelect");
    Step(2);
    Input::BackKey();
    Step(3);
    EXPECT_EQ(ActiveScene(), "main");
    EXPECT_EQ(GameMaster::stageNo, 2);
}

// Nothing else in this program looks at the quit request, so it may stay set.
TEST_F(ShellTest, BackKeyInTheLaunchSceneQuits) {
    Start("Launch");
    Input::BackKey();
    Step(1);  // the launch scene's controller sees the key before the stage scene opens
    EXPECT_TRUE(Application::quitRequested());
}

// ---------------------------------------------------------------- camera fit

struct FitCase {
    const char* name;
    int width, height;
    float factor;
};
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class CameraFit : public ShellTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(CameraFit, TallScreensSeeMoreHeightAtTheSameWidth) {
    Screen::SetSize(GetParam().width, GetParam().height);
    Start("main");
    EXPECT_FLOAT_EQ(Camera::main()->orthographicSize, 8 * GetParam().factor);
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraFit,
                         ::testing::Values(FitCase{"Exactly16By9", 1080, 1920, 1.0f},
                                           FitCase{"Tall19_5By9", 1080, 2340, 19.5f / 16.0f},
                                           FitCase{"Wide4By3", 1536, 2048, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- resume interstitial

class WithAdNetwork : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        Ads::Config network = Ads::LoadConfig();
        network.loadDelay = 0.1f;
        Ads::ConfigureTestNetwork(network);
    }
    void Resume() {
        Application::SetPaused(true);
        Application::SetPaused(false);
        Step(1);
    }
};

TEST_F(WithAdNetwork, ResumeShowsNoAdFirstThenAForcedOneButNoneAfterComingBackFromAnAd) {
    Start("main");
    StepSeconds(1);  // the interstitial has loaded; the 30 s gate is still closed
    ASSERT_TRUE(AdSession::Current().interstitial && AdSession::Current().interstitial->IsLoaded());

    Resume();
    EXPECT_FALSE(Ads::InterstitialOnScreen()) << "the first resume after launch shows nothing";
    EXPECT_EQ(AdSession::Current().showCount, 1);

    Resume();
    EXPECT_TRUE(Ads::InterstitialOnScreen()) << "forced, inside the 30 s interval";
    EXPECT_FALSE(AdSession::Current().resumeGateOpen);
    Ads::CloseFullScreenAd();
    StepSeconds(1);

    Resume();  // the app comes back from the ad itself
    EXPECT_FALSE(Ads::InterstitialOnScreen());
    EXPECT_TRUE(AdSession::Current().resumeGateOpen);

    Resume();
    EXPECT_TRUE(Ads::InterstitialOnScreen());
}

TEST_F(WithAdNetwork, ResumeShowsNoAdWithNoAdsStored) {
    Settings::SetInt(Const::prefNoAds, 1);
    Start("main");
    StepSeconds(1);
    Resume();
    Resume();
    EXPECT_FALSE(Ads::InterstitialOnScreen());
}

// ---------------------------------------------------------------- LoadScene

TEST_F(WithAdNetwork, MapButtonOpensTheMapAtOnceWithoutAnInterstitial) {
    stageToPlay = 7;
    Start("main");
    Step(2);
    ClearPanelControl<LoadScene>("Map")->Load();
    EXPECT_EQ(GameMaster::stageNo, 0);
    Step(1);
    EXPECT_EQ(ActiveScene(), "StageSelect");
}

TEST_F(WithAdNetwork, MapButtonWaitsForAnInterstitialToClose) {
    Start("main");
    StepSeconds(31);  // the interstitial gate has opened
    ClearPanelControl<LoadScene>("Map")->Load();
    ASSERT_TRUE(Ads::InterstitialOnScreen());
    Step(10);
    EXPECT_EQ(ActiveScene(), "main");
    Ads::CloseFullScreenAd();
    Step(3);
    EXPECT_EQ(ActiveScene(), "StageSelect");
}

// ---------------------------------------------------------------- Nextload

struct NextCase {
    const char* name;
    int from;
    std::vector<int32_t> cleared;
    int expectedStage;
    const char* expectedScene;
};
void PrintTo(const NextCase& c, std::ostream* os) { *os << c.name; }

class NextStage : public ShellTest, public ::testing::WithParamInterface<NextCase> {
  protected:
    // Stages 1-11; 10 is a candle stage, the others normal.
    void SetUp() override {
        ShellTest::SetUp();
        for (int no = 1; no <= 11; ++no) {
            char name[32];
            std::snprintf(name, sizeof name, "Stage/stage%03d.json", no);
            assets.Write(name, no == 10 ? R"({"stagetype": 1})" : R"({"stagetype": 0})");
        }
        for (int no = 12; std::filesystem::exists(assets.root() + "/Stage/stage0" +
                                                  std::to_string(no) + ".json");
             ++no)
            assets.Remove("Stage/stage0" + std::to_string(no) + ".json");
    }
    AssetCopy assets;
};

TEST_P(NextStage, SkipsOnlyClearedCandleStages) {
    StoreCleared(GetParam().cleared);
    stageToPlay = GetParam().from;
    Start("main", assets.root());
    Step(2);
    // The scene the player would land on: past the last stage the stage scene's own
    // fallback is not part of this check, so the reload is taken out of the way.
    if (std::string(GetParam().expectedScene) == "StageSelect") assets.Remove("Scenes/main.json");
    ClearPanelControl<Nextload>("NextButton")->Load();
    EXPECT_EQ(GameMaster::stageNo, GetParam().expectedStage);
    Step(1);
    EXPECT_EQ(ActiveScene(), GetParam().expectedScene);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NextStage,
    ::testing::Values(NextCase{"OverAClearedCandleStage", 9, {10}, 11, "main"},
                      NextCase{"IntoAnUnclearedCandleStage", 9, {}, 10, "main"},
                      NextCase{"ClearedNormalStagesArePlayedAgain", 4, {4, 5}, 5, "main"},
                      NextCase{"PastTheLastStageToTheMap", 11, {11}, 12, "StageSelect"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
