// Progress-gated map element.
#include "shell/NextStageController.h"

#include <algorithm>

#include "progress/ClearStageController.h"

SUNRISE_DEFINE_TYPE(NextStageController, Behaviour,
                    .Field("keyStageNum", &NextStageController::keyStageNum))

void NextStageController::Start() {
    ClearStageController clear;
    CheckOpen(keyStageNum, clear.clearStages.clearStageNos);
}

void NextStageController::CheckOpen(int stageNo, const std::vector<int32_t>& clearStages) {
    gameObject()->SetActive(std::find(clearStages.begin(), clearStages.end(), stageNo) !=
                            clearStages.end());
}
