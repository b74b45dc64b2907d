// Button that opens a scene, after an interstitial when one is shown.
#pragma once

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"

class LoadScene : public Behaviour {
    SUNRISE_TYPE(LoadScene)
  public:
    std::string sceneName;

    void Load();
    void LoadSceneExec();
};
