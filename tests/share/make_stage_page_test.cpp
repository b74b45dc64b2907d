// The make-stage page lists the made stages kept above the shipped ones (imported stages),
// after the shipped ones, and opens them in the maker.
#include <filesystem>
#include <fstream>

#include "builder/CreateScriptable.h"
#include "platform/core/app.h"
#include "shell/StageSelector.h"
#include "shell/shell_fixture.h"
#include "stage/Stage.h"

namespace {

TEST_F(ShellTest, TheMakeStagePageListsMadeStagesAboveTheShippedOnes) {
    Application::SetDataDir(data.path());
    Start("makeStageSelect");
    const int shipped = Stage::Count();
    // A made record two above the shipped stages, and files beside it that are not records.
    std::filesystem::create_directories(data / "made_stages");
    const int slot = shipped + 2;
    std::ofstream(CreateScriptable::SavedPath(slot)) << Stage::Load(1)->ToJson();
    std::ofstream(data / "made_stages/stage900.proof.json") << "{}";
    std::ofstream(data / "made_stages/stage901.json.tmp") << "{}";
    std::ofstream(data / "made_stages/stage9999.json") << "{}";  // past the last slot
    EXPECT_EQ(CreateScriptable::HighestSavedSlot(), slot);
    Start("makeStageSelect");
    Step(2);
    auto buttons = FindObjectsOfType<StageSelector>();
    ASSERT_EQ(buttons.size(), static_cast<size_t>(slot));
    EXPECT_EQ(buttons.back()->stageNo, slot);
    EXPECT_EQ(buttons.back()->stageNoTxt->text, std::to_string(slot));
    ASSERT_TRUE(UI::ClickObject(buttons.back()->gameObject()));
    EXPECT_EQ(GameMaster::stageNo, slot);
    Application::SetDataDir("");
}

}  // namespace
