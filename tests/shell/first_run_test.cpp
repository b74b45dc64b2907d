// A new player's first run, as the app really starts: the launch scene opens stage 1, a
// recorded player clears it, and the map shows it cleared with stage 2 open.
#include <filesystem>

#include "platform/core/replay.h"
#include "platform/render/camera.h"
#include "shell/StageSelector.h"
#include "shell_fixture.h"

namespace {

Vector2 WorldToScreen(Vector2 w) {
    Vector3 s = Camera::main()->WorldToScreenPoint({w.x, w.y, 0});
    return {s.x, s.y};
}

// Prefers stage001.json and falls back to clear_stage1.json. If neither exists the fallback path
// is still returned, and the test stops at its ASSERT on the loaded replay with the loader's
// message.
std::string StageOneReplay() {
    std::string dir = std::string(SUNRISE_SOURCE_DIR) + "/tests/scenarios/replays/";
    return std::filesystem::exists(dir + "stage001.json") ? dir + "stage001.json"
                                                          : dir + "clear_stage1.json";
}

TEST_F(ShellTest, FreshStartPlaysStageOneAndTheMapThenShowsItClearedAndStageTwoOpen) {
    std::string err;
    auto replay = Replay::Load(StageOneReplay(), err);
    ASSERT_TRUE(replay) << err;
    Start("Launch");
    GameMaster* master = nullptr;
    for (long frame = 1; frame <= replay->lastFrame() + 600; ++frame) {
        // World-space events go through the stage camera, as the executable applies them.
        for (const ReplayEvent* e : replay->EventsAt(frame)) ApplyReplayEvent(*e, &WorldToScreen);
        Step(1);
        master = FindObjectOfType<GameMaster>();
        if (master && master->clearPanel && master->clearPanel->activeSelf()) break;
    }
    ASSERT_TRUE(master && master->clearPanel->activeSelf());
    EXPECT_EQ(GameMaster::stageNo, 1);
    EXPECT_EQ(Settings::GetString(Const::prefClearStage), "{\"clearStageNos\":[1]}");

    ASSERT_TRUE(Click("Canvas/ClearPanel/Map"));
    Step(2);
    ASSERT_EQ(ActiveScene(), "StageSelect");
    auto* one = FindObject("Canvas/MapView/Page1/Stage1")->GetComponent<StageSelector>();
    auto* two = FindObject("Canvas/MapView/Page1/Stage2")->GetComponent<StageSelector>();
    auto* three = FindObject("Canvas/MapView/Page1/Stage3")->GetComponent<StageSelector>();
    EXPECT_TRUE(one->clearedMark->activeSelf());
    EXPECT_TRUE(one->selectedObj->activeSelf()) << "played last";
    EXPECT_TRUE(two->releasePanel->activeSelf());
    EXPECT_FALSE(two->clearedMark->activeSelf());
    EXPECT_TRUE(three->lockPanel->activeSelf());

    ASSERT_TRUE(Click("Canvas/MapView/Page1/Stage2"));
    Step(2);
    EXPECT_EQ(ActiveScene(), "main");
    EXPECT_EQ(GameMaster::stageNo, 2);
    EXPECT_EQ(Settings::GetInt(Const::prefPlayedStage), 2);
}

// The launch step opens the stage after the highest one cleared; a stored number at the top
// of the range (damaged or edited) stays there instead of overflowing into negatives.
TEST_F(ShellTest, LaunchOpensTheStageAfterTheHighestClearedWithoutOverflowing) {
    struct Case {
        std::vector<int32_t> cleared;
        int32_t opens;
    };
    const Case cases[] = {{{}, 1}, {{3, 1, 2}, 4}, {{2147483647}, 2147483647}};
    for (const Case& c : cases) {
        StoreCleared(c.cleared);
        Start("Launch");
        Step(3);
        EXPECT_EQ(GameMaster::stageNo, c.opens) << ::testing::PrintToString(c.cleared);
        world.reset();
    }
}

}  // namespace
