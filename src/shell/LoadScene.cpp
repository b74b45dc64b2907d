// Scene button.
#include "shell/LoadScene.h"

#include "feedback/SeManager.h"
#include "platform/scene.h"
#include "play/GameMaster.h"
#include "shell/AdGate.h"

SUNRISE_DEFINE_TYPE(LoadScene, Behaviour,
                    .Field("sceneName", &LoadScene::sceneName)
                        .Method("Load", &LoadScene::Load)
                        .Method("LoadSceneExec", &LoadScene::LoadSceneExec))

void LoadScene::Load() {
    GameMaster::stageNo = 0;
    Ref<LoadScene> self(this);
    // The load never waits for an ad that is not shown.
    bool shown = AdGate::ShowInterstitial(false, [self] {
        if (self) self->LoadSceneExec();
    });
    if (!shown) LoadSceneExec();
}

void LoadScene::LoadSceneExec() {
    SceneManager::LoadScene(sceneName);
    if (auto* se = FindObjectOfType<SeManager>()) se->StopSe();
}
