// Scene hand-over at start.
#include "platform/core/scene_launcher.h"

#include "platform/core/log.h"
#include "platform/core/scene.h"

SUNRISE_DEFINE_TYPE(SceneLauncher, Component, .Field("scene", &SceneLauncher::scene))

void SceneLauncher::Start() {
    if (scene.empty()) {
        Log::Error("SceneLauncher on \"" + gameObject()->name + "\" has no scene to open");
        return;
    }
    SceneManager::LoadScene(scene);
}
