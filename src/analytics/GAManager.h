// The game's bridge to the analytics SDK: the first-open time, the launch-time dependency
// check with the current screen, one event per finished stage attempt, and the purchase of
// the ad-free option.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"
#include "stage/PlayedStage.h"

class GAManager : public Behaviour {
    SUNRISE_TYPE(GAManager)
  public:
    void Awake() override;

    void GaPlayStageLog(bool clear);
    // The event of a finished attempt at `stageNo`; GaPlayStageLog logs the current stage.
    static void LogStageResult(int32_t stageNo, bool clear);
    void GaPurchaseNoads();
    static void SaveTime();
    // Seconds since the stored first open (0 when absent or -1).
    static int64_t GetResumeTime();

    // "Stage 0012 True"
    static std::string StageContentType(int32_t stageNo, bool clear);
    // Hours since the first open cut down to a tenth, in the culture's format: "1.4h".
    static std::string ElapsedItemId(int64_t elapsedSeconds);

  private:
    // Every finished attempt at a stage of this scene is logged: a failure when its panel
    // is up, a clear once it is stored.
    PlayedStage::Subscription failed_, cleared_;
};
