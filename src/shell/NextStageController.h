// A map element that appears once its key stage is cleared (0: always).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"

class NextStageController : public Behaviour {
    SUNRISE_TYPE(NextStageController)
  public:
    int32_t keyStageNum = 0;

    void Start() override;
    void CheckOpen(int stageNo, const std::vector<int32_t>& clearStages);
};
