// The stage scene started as the map starts it: built from the record, or, with no record,
// back to the map.
#include <string>
#include <vector>

#include "platform/core/resources.h"
#include "scenarios/stage_fixture.h"
#include "stage/Stage.h"

namespace {
class StageBuild : public StageScenario {};

TEST_F(StageBuild, AStageWithoutARecordSendsThePlayerToTheMap) {
    stageToPlay = 9999;
    buildStage = true;
    Load();  // its first frame ends with the scene change
    Scene* active = SceneManager::GetActiveScene();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->name(), "StageSelect");
    EXPECT_EQ(Settings::GetInt("PlayedStage"), 9999);
}

// Every record in the folder, by its number: counting them before a world exists (the
// resource root unset) would find none and test nothing.
std::vector<int> ShippedStages() {
    Resources::SetRoot(SUNRISE_ASSET_DIR);
    std::vector<int> out;
    for (const std::string& path : Resources::ListFolder("Stage", ".json"))
        out.push_back(std::stoi(path.substr(path.rfind("stage") + 5)));
    return out;
}

TEST_F(StageBuild, EveryShippedStageBuildsWithoutAnError) {
    std::vector<int> stages = ShippedStages();
    ASSERT_FALSE(stages.empty());
    for (int no : stages) {
        stageToPlay = no;
        buildStage = true;
        Log::ClearRecent();
        world.reset();  // one world at a time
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
