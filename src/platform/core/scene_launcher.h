// A bootstrap component: loads a named scene once its own scene has started. Lets a thin
// launch scene hand over to the first real scene.
#pragma once

#include <string>

#include "platform/core/object.h"
#include "platform/core/reflection.h"

class SceneLauncher : public Component {
    SUNRISE_TYPE(SceneLauncher)
  public:
    std::string scene;
    void Start() override;
};
