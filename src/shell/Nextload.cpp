// Next stage.
#include "shell/Nextload.h"

#include <algorithm>

#include "platform/core/scene.h"
#include "progress/ClearStageController.h"
#include "stage/PlayedStage.h"
#include "stage/Stage.h"

SUNRISE_DEFINE_TYPE(Nextload, Behaviour, .Method("Load", &Nextload::Load))

void Nextload::Load() {
    ClearStageController clear;
    const auto& cleared = clear.clearStages.clearStageNos;
    for (;;) {
        ++PlayedStage::Current().stageNo;
        std::optional<Stage> record = Stage::Load(PlayedStage::Current().stageNo);
        if (!record) {
            // Past the last stage. The stage scene reloaded below falls back to the map too.
            SceneManager::LoadScene("StageSelect");
            record = Stage::Load(1);
        }
        bool clearedCandle = record && record->stagetype == StageType::CANDLE &&
                             std::find(cleared.begin(), cleared.end(),
                                       PlayedStage::Current().stageNo) != cleared.end();
        if (!clearedCandle) break;
    }
    if (Scene* active = SceneManager::GetActiveScene())
        SceneManager::LoadScene(active->buildIndex());
}
