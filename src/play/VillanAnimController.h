// On the villain: the throw animation's release event lands here and makes the throw.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"

class StartPipeController;

class VillanAnimController : public Behaviour {
    SUNRISE_TYPE(VillanAnimController)
  public:
    Ref<StartPipeController> startPipe;

    void Throwed();
};
