// Button sounds, for buttons to bind.
#pragma once

#include "platform/behaviour.h"
#include "platform/reflection.h"

class BtnController : public Behaviour {
    SUNRISE_TYPE(BtnController)
  public:
    void click();
    void StartButton();
};
