// The stage scene started as the map starts it: built from the record, or, with no record
// and no map to return to, a panel that says so and leads back to the last stage.
#include "scenarios/stage_fixture.h"
#include "stage/Stage.h"

namespace {
class StageBuild : public StageScenario {};

TEST_F(StageBuild, AStageWithoutARecordIsNeverPlayed) {
    GameMaster::stageNo = 9999;
    GameMaster::createStage = true;
    Load();
    EXPECT_TRUE(Shown("Canvas/MissingStagePanel"));
    EXPECT_FALSE(Shown("Canvas/StartPanel"));
    EXPECT_NE(FindObject("Canvas/MissingStagePanel/Card/Message")
                  ->GetComponent<Text>()
                  ->text.find("9999"),
              std::string::npos);
    EXPECT_TRUE(FindObject("FieldObject")->children().empty());

    ASSERT_TRUE(Click("Canvas/MissingStagePanel/Card/BackButton"));
    Step(2);
    gm = FindObjectOfType<GameMaster>();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(GameMaster::stageNo, Stage::Count());
    EXPECT_FALSE(Shown("Canvas/MissingStagePanel"));
    EXPECT_TRUE(Shown("Canvas/StartPanel"));
    EXPECT_EQ(gm->status, GameMaster::STATUS::READY);
}

TEST_F(StageBuild, EveryShippedStageBuildsWithoutAnError) {
    for (int no = 1; no <= Stage::Count(); ++no) {
        GameMaster::stageNo = no;
        GameMaster::createStage = true;
        Log::ClearRecent();
        Load();
        Step(2);
        auto record = Stage::Load(no);
        ASSERT_TRUE(record && record->goal);
        Vector3 goal = FindObject("Goal")->transform().position();
        EXPECT_EQ(goal, (Vector3{record->goal->pos.x, record->goal->pos.y, 0})) << no;
        size_t entries = record->gimmicks.size() + record->walls.size() + record->devices.size();
        // Rope anchor points are removed as the stage starts.
        EXPECT_EQ(FindObject("FieldObject")->children().size(), entries) << no;
        for (auto& line : Log::Recent())
            EXPECT_NE(line.rfind("error: ", 0), 0u) << no << ": " << line;
    }
}
}  // namespace
