// The stage maker: a laid-out stage captured as a record, kept in the data directory and
// rebuilt from it; the reset between trial runs.
#include <filesystem>

#include "builder/CreateScriptable.h"
#include "builder/MakeStageRetry.h"
#include "gimmick/MoveObjectController.h"
#include "platform/core/app.h"
#include "rope/RopeBehavior.h"
#include "scenarios/stage_fixture.h"
#include "stage/Stage.h"

namespace {

using T = GimmickInfo::GIMMICK_TYPE;

class StageMaker : public StageScenario {
  protected:
    void SetUp() override {
        StageScenario::SetUp();
        Application::SetDataDir(data.path());
    }
    void TearDown() override {
        StageScenario::TearDown();
        Application::SetDataDir("");
    }
    // Opens the stage maker on `record`, kept as the made layout of stage 900 (no shipped
    // record has that number, so a write into the shipped folder would show).
    void OpenMaker(const Stage& record) {
        ASSERT_TRUE(CreateScriptable::Save(900, record));
        stageToPlay = 900;
        buildStage = true;
        Load("makeStage");
        Step(2);
    }
    static GimmickInfo Gimmick(T type, Vector2 pos, float turn, std::vector<float> params = {}) {
        return GimmickInfo(type, pos, turn, 1.5f, 0.5f, 2, 1, {1, 1, 1}, params);
    }
};

const GimmickInfo* FindType(const Stage& s, T type) {
    for (auto& g : s.gimmicks)
        if (g.type == type) return &g;
    return nullptr;
}

TEST_F(StageMaker, ACapturedLayoutRebuildsTheSameStageWithTheKindsRules) {
    Stage record;
    record.goal = GoalInfo({1.5f, 5}, {1, 1, 1}, 90);
    record.gimmicks = {Gimmick(T::FIRE, {-3, 2}, 10),
                       Gimmick(T::BREAKWALL, {2, -1}, 15),
                       Gimmick(T::CANDLE, {0, 3}, 0),
                       Gimmick(T::ROCK, {-2, -2}, 30, {2, 1.5f}),
                       Gimmick(T::BoundObj, {3, 1}, 20, {-1}),
                       Gimmick(T::BoundObj, {-3, -3}, 0, {2}),
                       Gimmick(T::DECORATION, {-3.5f, 6}, 0, {3}),
                       Gimmick(T::LIMESTONE, {3.5f, 6}, 0, {1}),
                       Gimmick(T(12), {0, -3}, 45)};
    record.walls = {WallInfo({-4, 0}, 180, 0, {1, 1, 1}, {-1, 2}),
                    WallInfo({4, -2}, 0, 10, {1, 1, 1}, {0, 3})};
    OpenMaker(record);
    Log::ClearRecent();
    Stage captured = CreateScriptable::Capture();

    ASSERT_TRUE(captured.goal);
    EXPECT_NEAR(captured.goal->pos.x, 1.5f, 1e-4f);
    EXPECT_NEAR(captured.goal->rotateZ, 90, 1e-3f);
    ASSERT_EQ(captured.gimmicks.size(), record.gimmicks.size());
    ASSERT_EQ(captured.walls.size(), 2u);
    EXPECT_NEAR(captured.walls[0].rotateY, 180, 1e-3f);
    EXPECT_EQ(captured.walls[0].objParams, (std::vector<float>{-1, 2}));
    EXPECT_EQ(captured.walls[1].objParams, (std::vector<float>{0, 3}));

    struct Expect {
        T type;
        bool keepsSpeed;
        std::vector<float> params;
    } expects[] = {{T::FIRE, false, {}},       {T::BREAKWALL, true, {}},
                   {T::CANDLE, false, {}},     {T::ROCK, false, {2, 1.5f}},
                   {T::BoundObj, false, {-1}}, {T::DECORATION, true, {3}},
                   {T::LIMESTONE, true, {1}}};
    for (auto& e : expects) {
        const GimmickInfo* g = FindType(captured, e.type);
        ASSERT_NE(g, nullptr) << int(e.type);
        EXPECT_EQ(g->objParams, e.params) << int(e.type);
        EXPECT_EQ(g->moveSpeedX, e.keepsSpeed ? 1.5f : 0.f) << int(e.type);
        EXPECT_EQ(g->moveX, 2.f) << int(e.type);
    }
    const GimmickInfo* block = FindType(captured, T(12));
    ASSERT_NE(block, nullptr);
    EXPECT_NEAR(block->rotateZ, 45, 1e-3f);
    EXPECT_EQ(block->moveX, 0.f);
    EXPECT_EQ(block->moveSpeedX, 0.f);
    EXPECT_EQ(block->objParams.size(), 2u);

    // Kept, then opened again: the maker builds the same templates in the same places.
    ASSERT_TRUE(Click("Canvas/MakerTools/Save"));
    EXPECT_TRUE(Log::Contains("StageSaved"));
    auto kept = CreateScriptable::LoadSaved(900);
    ASSERT_TRUE(kept);
    Load("makeStage");
    Step(2);
    Stage again = CreateScriptable::Capture();
    ASSERT_EQ(again.gimmicks.size(), captured.gimmicks.size());
    for (size_t i = 0; i < again.gimmicks.size(); ++i) {
        EXPECT_EQ(again.gimmicks[i].type, captured.gimmicks[i].type) << i;
        // Movers have gone on moving for a few frames since the capture.
        EXPECT_NEAR(again.gimmicks[i].pos.x, captured.gimmicks[i].pos.x, 0.2f) << i;
        EXPECT_NEAR(again.gimmicks[i].pos.y, captured.gimmicks[i].pos.y, 0.2f) << i;
        EXPECT_EQ(again.gimmicks[i].objParams, captured.gimmicks[i].objParams) << i;
    }
    // The shipped stages are never written over.
    EXPECT_FALSE(std::filesystem::exists(std::string(SUNRISE_ASSET_DIR) + "/Stage/stage900.json"));
}

// A faulty entry of a kept layout: the error names the kept file that was read, and the
// entry's object is taken out whole rather than left half-built in the stage.
TEST_F(StageMaker, AFaultyEntryOfAKeptLayoutNamesThatFileAndLeavesNoHalfBuiltObject) {
    Stage record;
    record.goal = GoalInfo({0, 4}, {1, 1, 1}, 0);
    record.gimmicks = {Gimmick(T::FIRE, {-3, 2}, 0), Gimmick(T::ROCK, {2, -1}, 0, {2})};
    OpenMaker(record);
    std::string line;
    for (auto& l : Log::Recent())
        if (l.find("gimmicks/1") != std::string::npos) line = l;
    ASSERT_FALSE(line.empty());
    EXPECT_NE(line.find(CreateScriptable::SavedPath(900)), std::string::npos) << line;
    EXPECT_EQ(line.find("Stage/stage900"), std::string::npos) << line;
    Stage captured = CreateScriptable::Capture();
    ASSERT_EQ(captured.gimmicks.size(), 1u);  // the fire stands, the rock is gone
    EXPECT_EQ(captured.gimmicks[0].type, T::FIRE);
}

TEST_F(StageMaker, ASceneWithoutGimmicksCapturesOnlyTheGoal) {
    Stage record;
    record.goal = GoalInfo({0, 4}, {1, 1, 1}, 0);
    OpenMaker(record);
    Stage captured = CreateScriptable::Capture();
    ASSERT_TRUE(captured.goal);
    EXPECT_TRUE(captured.gimmicks.empty());
    EXPECT_TRUE(captured.walls.empty());
    EXPECT_TRUE(captured.ropes.empty());
    EXPECT_EQ(captured.stagetype, StageType::NORMAL);
}

TEST_F(StageMaker, ResetAfterATrialPutsTheLayoutBackForTheNextTrial) {
    Stage record;
    record.goal = GoalInfo({0, 5}, {1, 1, 1}, 0);
    // Within its range (the bound is tested on the world x), so it really moves.
    record.gimmicks = {GimmickInfo(T::BREAKWALL, {0.5f, 1}, 0, 1, 0, 2, 0, {1, 1, 1}, {})};
    OpenMaker(record);
    auto* mover = FindObjectOfType<MoveObjectController>();
    ASSERT_NE(mover, nullptr);
    Vector3 start = mover->transform().position();
    ASSERT_TRUE(Click("Canvas/StartPanel/Card/StartButton"));
    Step(2);
    ASSERT_EQ(gm->status, GameMaster::STATUS::START);
    Stroke({-1.5f, -2}, {1.5f, -2});
    StepSeconds(1);
    ASSERT_FALSE(FindObjectsOfType<RopeBehavior>().empty());
    EXPECT_GT(std::abs(mover->transform().position().x - start.x), 0.05f);  // it has moved

    ASSERT_TRUE(Click("Canvas/MakerTools/Reset"));
    Step(2);
    EXPECT_NEAR(mover->transform().position().x, start.x, 1e-3f);
    EXPECT_TRUE(FindObjectsOfType<RopeBehavior>().empty());
    EXPECT_FALSE(Shown("Canvas/FailedPanel"));
    EXPECT_FALSE(Shown("Canvas/ClearPanel"));
    // The sun stands on its ledge again and the next trial waits for TRY.
    ASSERT_NE(Ball(), nullptr);
    EXPECT_EQ(gm->status, GameMaster::STATUS::READY);
    EXPECT_TRUE(Shown("Canvas/StartPanel"));
}

}  // namespace
