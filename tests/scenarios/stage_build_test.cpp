// The stage scene started as the map starts it: built from the record, or, with no record,
// back to the map.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "gimmick/MoveObjectController.h"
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

// A stage that wants a gimmick dragged before START shows how (stage 11: the door slides
// aside) until the run starts, and again when the stage is tried again.
TEST_F(StageBuild, TheDragHintShowsAtReadyAndGoesAtStart) {
    stageToPlay = 11;
    buildStage = true;
    Load();
    Step(2);
    GameObject* hint = nullptr;
    for (auto* g : FindObjectsOfType<MoveObjectController>())
        if (g->gameObject()->name == "DragHint") hint = g->gimmickCtrl.get();
    ASSERT_NE(hint, nullptr) << "stage 11 has no drag hint";
    Ref<GameObject> picture(hint);
    EXPECT_TRUE(picture->activeInHierarchy());
    ASSERT_TRUE(Click("Canvas/StartPanel/Card/StartButton"));
    Step(2);
    EXPECT_FALSE(picture->activeInHierarchy()) << "the hint stays over the run";
    gm->Initialize();  // the stage set up again, as a retry does
    Step(2);
    EXPECT_TRUE(picture->activeInHierarchy());
}

// A record entry given a speed and a range on an axis is meant to move: it must be built as a
// kind that moves (a plain block stands still whatever the numbers say), and stand inside its
// range (the bound is on the distance from the centre line, so one outside it only trembles).
TEST_F(StageBuild, EveryGimmickGivenMovementMovesInTheShippedStages) {
    for (int no : ShippedStages()) {
        stageToPlay = no;
        buildStage = true;
        world.reset();
        Load();
        Step(2);
        auto record = Stage::Load(no);
        ASSERT_TRUE(record);
        const auto& field = FindObject("FieldObject")->children();
        std::vector<std::pair<size_t, Vector3>> movers;
        for (size_t i = 0; i < record->gimmicks.size(); ++i) {
            const GimmickInfo& g = record->gimmicks[i];
            if (!((g.moveSpeedX != 0 && g.moveX > 0) || (g.moveSpeedY != 0 && g.moveY > 0)))
                continue;
            auto* mover = field[i]->GetComponentInChildren<MoveObjectController>();
            ASSERT_NE(mover, nullptr) << no << ": gimmicks/" << i;
            movers.emplace_back(i, mover->transform().position());
        }
        // The farthest each gets from where it stood in a second (it may turn back in that time).
        std::vector<float> farthest(movers.size(), 0);
        for (int f = 0; f < 60; ++f) {
            Step(1);
            for (size_t m = 0; m < movers.size(); ++m) {
                auto [i, before] = movers[m];
                Vector3 now = field[i]
                                  ->GetComponentInChildren<MoveObjectController>()
                                  ->transform()
                                  .position();
                farthest[m] = std::max(farthest[m],
                                       std::fabs(now.x - before.x) + std::fabs(now.y - before.y));
            }
        }
        for (size_t m = 0; m < movers.size(); ++m)
            EXPECT_GT(farthest[m], 0.5f)
                << "stage " << no << ": gimmicks/" << movers[m].first << " stands still";
    }
}
}  // namespace
