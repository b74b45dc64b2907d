// The stage editor's edits: each one undone and redone exactly, a drag one edit, a new edit
// forgetting the redo, the snap grid and turn steps, scales in range, required entries kept.
#include <gtest/gtest.h>

#include "platform/core/resources.h"
#include "share/SharedStage.h"
#include "share/StageEdits.h"
#include "stage/Stage.h"

namespace {
using T = GimmickInfo::GIMMICK_TYPE;
using K = StageEdits::Kind;

GimmickInfo Candle(Vector2 pos) {
    return GimmickInfo(T::CANDLE, pos, 0, 0, 0, 0, 0, {1, 1, 1}, {});
}

Stage WithThrower() {
    Stage s;
    s.goal = GoalInfo({0, 5}, {1, 1, 1}, 0);
    s.devices = {DeviceInfo("Yokai/Thrower", {0, 7}, 0, 0, {1, 1, 1})};
    return s;
}

TEST(StageEdits, EveryEditUndoesAndRedoesExactly) {
    StageEdits edits(WithThrower());
    std::vector<std::string> states{edits.stage().ToJson()};
    struct Step {
        const char* what;
        std::function<bool(StageEdits&)> edit;
    } steps[] = {
        {"place a candle",
         [](StageEdits& e) {
             return e.Place(Candle({1, 1}));
         }},
        {"place a wall",
         [](StageEdits& e) {
             return e.Place(WallInfo({-3, 0}, 0, 0, {1, 1, 1}, {-1, 2}));
         }},
        {"place a windmill",
         [](StageEdits& e) {
             return e.Place(DeviceInfo("Yokai/Devices/Windmill", {2, 3}, 0, 0, {1, 1, 1}));
         }},
        {"move the candle",
         [](StageEdits& e) {
             return e.Move({K::Gimmick, 0}, {2, -1});
         }},
        {"move the goal",
         [](StageEdits& e) {
             return e.Move({K::Goal, 0}, {-1, 6});
         }},
        {"turn the wall",
         [](StageEdits& e) {
             return e.Turn({K::Wall, 0}, 45);
         }},
        {"scale the windmill",
         [](StageEdits& e) {
             return e.Scale({K::Device, 1}, 1.5f);
         }},
        {"move the thrower",
         [](StageEdits& e) {
             return e.Move({K::Device, 0}, {1, 8});
         }},
        {"delete the candle",
         [](StageEdits& e) {
             return e.Delete({K::Gimmick, 0});
         }},
    };
    for (auto& s : steps) {
        ASSERT_TRUE(s.edit(edits)) << s.what;
        EXPECT_NE(edits.stage().ToJson(), states.back()) << s.what << " changed nothing";
        states.push_back(edits.stage().ToJson());
    }
    for (size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_TRUE(edits.Undo()) << steps[i - 1].what;
        EXPECT_EQ(edits.stage().ToJson(), states[i - 1]) << "undo " << steps[i - 1].what;
    }
    EXPECT_FALSE(edits.Undo());
    for (size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(edits.Redo());
        EXPECT_EQ(edits.stage().ToJson(), states[i]) << "redo " << steps[i - 1].what;
    }
    EXPECT_FALSE(edits.Redo());
}

TEST(StageEdits, ADragIsOneEditAndANewEditForgetsTheRedo) {
    StageEdits edits(WithThrower());
    ASSERT_TRUE(edits.Place(Candle({0, 0})));
    const std::string placed = edits.stage().ToJson();
    for (float x : {0.5f, 1.f, 1.5f, 2.f}) ASSERT_TRUE(edits.Move({K::Gimmick, 0}, {x, 0}, true));
    edits.EndDrag();
    ASSERT_TRUE(edits.Move({K::Gimmick, 0}, {2, 2}, true));  // a second drag
    edits.EndDrag();
    ASSERT_TRUE(edits.Undo());
    EXPECT_EQ(edits.stage().gimmicks[0].pos, (Vector2{2, 0}));
    ASSERT_TRUE(edits.Undo());
    EXPECT_EQ(edits.stage().ToJson(), placed);  // the first drag, whole
    ASSERT_TRUE(edits.canRedo());
    ASSERT_TRUE(edits.Turn({K::Gimmick, 0}, 30));
    EXPECT_FALSE(edits.canRedo());
    EXPECT_FALSE(edits.Redo());
}

TEST(StageEdits, MovesSnapAndStayInsideTurnsStepAndScalesStayInRange) {
    StageEdits edits(WithThrower());
    ASSERT_TRUE(edits.Place(Candle({1.13f, 2.38f})));
    const StageEdits::Entry candle{K::Gimmick, 0};
    EXPECT_EQ(edits.stage().gimmicks[0].pos, (Vector2{1.25f, 2.5f}));
    edits.snap = false;
    ASSERT_TRUE(edits.Move(candle, {1.13f, 2.38f}));
    EXPECT_EQ(edits.stage().gimmicks[0].pos, (Vector2{1.13f, 2.38f}));
    ASSERT_TRUE(edits.Move(candle, {40, -30}));
    EXPECT_EQ(edits.stage().gimmicks[0].pos, (Vector2{SharedStage::kMaxX, SharedStage::kMinY}));

    struct TurnCase {
        float asked;
        bool free;
        float turned;
    } turns[] = {
        {22, false, 15}, {23, false, 30}, {-8, false, -15}, {22, true, 22}, {375, false, 15}};
    for (const TurnCase& t : turns) {
        ASSERT_TRUE(edits.Turn(candle, t.asked, t.free));
        EXPECT_FLOAT_EQ(edits.stage().gimmicks[0].rotateZ, t.turned) << t.asked;
    }

    ASSERT_TRUE(edits.Scale(candle, 10));
    EXPECT_EQ(edits.stage().gimmicks[0].size.x, SharedStage::kMaxScale);
    ASSERT_TRUE(edits.Scale(candle, 0.001f));
    EXPECT_EQ(edits.stage().gimmicks[0].size.y, SharedStage::kMinScale);
    EXPECT_FALSE(edits.Scale(candle, 0));
    EXPECT_FALSE(edits.Scale(candle, -2));
    // A mirrored wall stays mirrored.
    ASSERT_TRUE(edits.Place(WallInfo({0, 0}, 0, 0, {-1, 1, 1}, {0, 1})));
    ASSERT_TRUE(edits.Scale({K::Wall, 0}, 2));
    EXPECT_EQ(edits.stage().walls[0].size.x, -2.f);
}

TEST(StageEdits, RequiredEntriesMoveButAreNeverDeletedAndRefusedEditsKeepNothing) {
    StageEdits edits(WithThrower());
    const std::string start = edits.stage().ToJson();
    EXPECT_FALSE(edits.Delete({K::Goal, 0}));
    EXPECT_FALSE(edits.Delete({K::Device, 0}));   // the thrower
    EXPECT_FALSE(edits.Delete({K::Gimmick, 0}));  // none there
    EXPECT_FALSE(edits.Move({K::Wall, 3}, {0, 0}));
    EXPECT_FALSE(edits.canUndo());
    EXPECT_EQ(edits.stage().ToJson(), start);
    EXPECT_TRUE(edits.Move({K::Device, 0}, {2, 8}));

    for (size_t i = 0; i < SharedStage::kMaxGimmicks; ++i) ASSERT_TRUE(edits.Place(Candle({0, 0})));
    EXPECT_FALSE(edits.Place(Candle({0, 0})));
    // A stage without a goal gets the scene's.
    EXPECT_TRUE(StageEdits(Stage()).stage().goal);
}

TEST(StageEdits, AnEditedStagePassesTheChecksOfASharedStage) {
    Resources::SetRoot(SUNRISE_ASSET_DIR);
    StageEdits edits(WithThrower());
    edits.snap = false;
    ASSERT_TRUE(edits.Place(Candle({9, 90})));
    ASSERT_TRUE(edits.Place(GimmickInfo(T::ROCK, {0, 0}, 0, 0, 0, 0, 0, {1, 1, 1}, {2, 1.5f})));
    ASSERT_TRUE(edits.Scale({K::Gimmick, 1}, 100));
    ASSERT_TRUE(edits.Turn({K::Gimmick, 1}, 1000, true));
    EXPECT_EQ(SharedStage::CheckRecord(edits.stage()), "");
}

}  // namespace
