// Next stage.
#include "shell/Nextload.h"

#include <algorithm>

#include "platform/core/scene.h"
#include "play/GameMaster.h"
#include "progress/ClearStageController.h"
#include "stage/Stage.h"

SUNRISE_DEFINE_TYPE(Nextload, Behaviour, .Method("Load", &Nextload::Load))

void Nextload::Load() {
    ClearStageController clear;
    const auto& cleared = clear.clearStages.clearStageNos;
    for (;;) {
        ++GameMaster::stageNo;
        std::optional<Stage> record = Stage::Load(GameMaster::stageNo);
        if (!record) {
            // Past the last stage. The stage scene reloaded below falls back to the map too.
            SceneManager::LoadScene("StageSelect");
            record = Stage::Load(1);
        }
        bool clearedCandle =
            record && record->stagetype == StageSelector::STAGE_TYPE::CANDLE &&
            std::find(cleared.begin(), cleared.end(), GameMaster::stageNo) != cleared.end();
        if (!clearedCandle) break;
    }
    if (Scene* active = SceneManager::GetActiveScene())
        SceneManager::LoadScene(active->buildIndex());
}
