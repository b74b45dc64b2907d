// The stored list of cleared stages, kept under "ClearStage" as {"clearStageNos":[1,2,5]}.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/storage/json_record.h"

struct ClearStage {
    std::vector<int32_t> clearStageNos;  // in the order the stages were first cleared

    static constexpr auto RecordFields() {
        return JsonRecord::Fields(JsonRecord::F("clearStageNos", &ClearStage::clearStageNos));
    }
};
