// The launch step: the launch scene opens the stage scene at once, on the stage after the
// highest cleared one.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"

class InitializeMaster : public Behaviour {
    SUNRISE_TYPE(InitializeMaster)
  public:
    void Awake() override;
    // Vertical sync off and the target frame rate set; for buttons.
    void ChangeFPS(int fps);
};
