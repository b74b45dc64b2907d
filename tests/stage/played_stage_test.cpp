// The stage being played: one per world, the stage controller's status lent to it, and its
// moments heard by whoever keeps a subscription.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "stage/PlayedStage.h"
#include "support/temp_assets.h"

namespace {

class PlayedStageTest : public ::testing::Test {
  protected:
    void SetUp() override { world = std::make_unique<World>(assets.root()); }
    TempAssets assets;
    std::unique_ptr<World> world;
};

TEST_F(PlayedStageTest, ANewWorldPlaysTheFirstStageUnbuiltWithNoController) {
    PlayedStage& stage = PlayedStage::Current();
    stage.stageNo = 12;
    stage.createStage = true;
    world.reset();
    world = std::make_unique<World>(assets.root());
    EXPECT_EQ(PlayedStage::Current().stageNo, 1);
    EXPECT_FALSE(PlayedStage::Current().createStage);
    EXPECT_EQ(PlayedStage::OfLoadedStage(), nullptr);
    EXPECT_EQ(PlayedStage::Current().status(), StageStatus::READY);
    EXPECT_EQ(PlayedStage::Current().mode(), StageMode::SNAP_DRAW);
}

TEST_F(PlayedStageTest, TheStatusIsTheLoadedControllersAndALaterOneTakesOver) {
    PlayedStage& stage = PlayedStage::Current();
    StageStatus first = StageStatus::START, second = StageStatus::READY;
    StageMode freeDraw = StageMode::FREE_DRAW, snap = StageMode::SNAP_DRAW;
    stage.Attach(&first, &freeDraw);
    stage.candlesLit = 2;
    EXPECT_EQ(PlayedStage::OfLoadedStage(), &stage);
    EXPECT_EQ(stage.status(), StageStatus::START);
    first = StageStatus::FAILED;
    EXPECT_TRUE(stage.Ended());
    EXPECT_EQ(stage.mode(), StageMode::FREE_DRAW);
    // A reload makes the new controller before the old one goes: the old one's leaving
    // must not take the new one's status away.
    stage.Attach(&second, &snap);
    EXPECT_EQ(stage.candlesLit, 0);  // the new scene counts afresh
    stage.Detach(&first);
    EXPECT_EQ(stage.status(), StageStatus::READY);
    EXPECT_EQ(stage.mode(), StageMode::SNAP_DRAW);
    ASSERT_NE(PlayedStage::OfLoadedStage(), nullptr);
    stage.Detach(&second);
    EXPECT_EQ(PlayedStage::OfLoadedStage(), nullptr);
}

TEST_F(PlayedStageTest, AMomentReachesTheKeptSubscriptionsOfItsKindInOrder) {
    PlayedStage& stage = PlayedStage::Current();
    stage.stageNo = 7;
    std::vector<std::string> heard;
    auto failed = stage.Subscribe(
        StageMoment::Failed, [&](int32_t no) { heard.push_back("failed " + std::to_string(no)); });
    auto cleared = stage.Subscribe(StageMoment::Cleared, [&](int32_t no) {
        heard.push_back("cleared " + std::to_string(no));
    });
    std::optional<PlayedStage::Subscription> dropped =
        stage.Subscribe(StageMoment::Failed, [&](int32_t) { heard.push_back("dropped"); });
    auto second = stage.Subscribe(StageMoment::Failed, [&](int32_t) { heard.push_back("second"); });
    dropped.reset();  // its behaviour is gone
    stage.Announce(StageMoment::Failed);
    stage.Announce(StageMoment::Cleared, 6);  // a clear stored late, after the map moved on
    stage.Announce(StageMoment::Started);     // nobody listens
    EXPECT_EQ(heard, (std::vector<std::string>{"failed 7", "second", "cleared 6"}));
}

TEST_F(PlayedStageTest, AListenerMayDropAnotherWhileTheMomentIsTold) {
    PlayedStage& stage = PlayedStage::Current();
    int later = 0;
    std::optional<PlayedStage::Subscription> victim;
    auto first = stage.Subscribe(StageMoment::Restarted, [&](int32_t) { victim.reset(); });
    victim = stage.Subscribe(StageMoment::Restarted, [&](int32_t) { ++later; });
    stage.Announce(StageMoment::Restarted);
    stage.Announce(StageMoment::Restarted);
    EXPECT_EQ(later, 0);
}

}  // namespace
