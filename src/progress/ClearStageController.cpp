// Cleared stages under the stored key "ClearStage".
#include "progress/ClearStageController.h"

#include <algorithm>

#include "progress/Const.h"
#include "progress/StoredRecord.h"

ClearStageController::ClearStageController() {
    clearStages = LoadClearList();
    clearStages.clearStageNos.push_back(0);
}

ClearStage ClearStageController::LoadClearList() {
    return StoredRecord::Load<ClearStage>(Const::prefClearStage);
}

void ClearStageController::SaveClearStage(int stageNo) {
    ClearStage stored = LoadClearList();
    auto& nos = stored.clearStageNos;
    if (std::find(nos.begin(), nos.end(), stageNo) != nos.end()) return;
    nos.push_back(stageNo);
    StoredRecord::Save(Const::prefClearStage, stored);
}
