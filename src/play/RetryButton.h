// The stage screen's retry control: reloads the stage scene at once, with no advertisement.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"

class RetryButton : public Behaviour {
    SUNRISE_TYPE(RetryButton)
  public:
    void Click();
};
