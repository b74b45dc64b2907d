// Button sounds, for buttons to bind.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"

class BtnController : public Behaviour {
    SUNRISE_TYPE(BtnController)
  public:
    void click();
    void StartButton();
};
