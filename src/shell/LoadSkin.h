// Opens the skin screen over the current scene, and closes it again.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"

class LoadSkin : public Behaviour {
    SUNRISE_TYPE(LoadSkin)
  public:
    void Load();
    void UnLoad();
};
