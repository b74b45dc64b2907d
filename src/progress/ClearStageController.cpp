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

Settings::WriteResult ClearStageController::SaveClearStage(int stageNo,
                                                           std::function<void()> onKept) {
    return Settings::Atomically(
        [stageNo] {
            ClearStage stored = StoredRecord::Load<ClearStage>(Const::prefClearStage);
            auto& nos = stored.clearStageNos;
            if (std::find(nos.begin(), nos.end(), stageNo) != nos.end()) return false;
            nos.push_back(stageNo);
            StoredRecord::Save(Const::prefClearStage, stored);
            return true;
        },
        std::move(onKept));
}
