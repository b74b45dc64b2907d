// The start card's line under the stage number: what kind of stage waits (a night, candle
// or boss stage), as an icon and a word, so the card can stay small and low on the screen
// and leave the stage itself in view before the run.
#pragma once

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"
#include "platform/ui/ui.h"
#include "stage/StageType.h"

class StartCard : public Behaviour {
    SUNRISE_TYPE(StartCard)
  public:
    Ref<Text> typeText;
    Ref<Image> typeIcon;

    // The caption and icon of a stage kind.
    static std::string Caption(StageType type);
    static std::string IconOf(StageType type);

    void Update() override;

  private:
    bool filled_ = false;
};
