// Starts the stage over at once: reloads the stage scene, no advertisement.
#pragma once

#include "platform/behaviour.h"
#include "platform/reflection.h"

class RetryButton : public Behaviour {
    SUNRISE_TYPE(RetryButton)
  public:
    void Click();
};
