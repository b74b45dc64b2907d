// The launch step: the launch scene opens the stage scene at once, on the stage after the
// highest cleared one.
#pragma once

#include "platform/behaviour.h"
#include "platform/reflection.h"

class InitializeMaster : public Behaviour {
    SUNRISE_TYPE(InitializeMaster)
  public:
    void Awake() override;
    // Vertical sync off and the target frame rate set; for buttons.
    void ChangeFPS(int fps);
};
