// One stage button of the stage-select map: locked, open or cleared from the stored
// progress, the mark of the stage played last, and the press that starts the stage.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"
#include "platform/ui/ui.h"
#include "stage/StageType.h"

class StageSelector : public Behaviour {
    SUNRISE_TYPE(StageSelector)
  public:
    // Kind of a stage, as its record keeps it.
    using STAGE_TYPE = StageType;

    STAGE_TYPE stageType = STAGE_TYPE::NORMAL;
    int32_t stageNo = 0;
    std::string stageName;
    Ref<Text> stageNoTxt;
    std::vector<Ref<Text>> stageNoTxts;
    Ref<GameObject> releasePanel;
    Ref<GameObject> lockPanel;
    Ref<GameObject> clearedPanel;
    Ref<GameObject> selectedObj;
    // Shown on every cleared stage, so that cleared and open differ by more than the
    // label's colour; may be unset.
    Ref<GameObject> clearedMark;
    bool makeStage = false;

    void Start() override;
    void SetStageNo(int no, const std::vector<int32_t>& clearStages);
    void Select();
};
