// Skin screen on and off.
#include "shell/LoadSkin.h"

#include "platform/core/scene.h"

SUNRISE_DEFINE_TYPE(LoadSkin, Behaviour,
                    .Method("Load", &LoadSkin::Load).Method("UnLoad", &LoadSkin::UnLoad))

void LoadSkin::Load() {
    // A second tap while it is open must not stack another copy.
    Scene* open = SceneManager::GetSceneByName("SkinSelect");
    if (open && open->isLoaded()) return;
    SceneManager::LoadScene("SkinSelect", LoadSceneMode::Additive);
}

void LoadSkin::UnLoad() { SceneManager::UnloadScene("SkinSelect"); }
