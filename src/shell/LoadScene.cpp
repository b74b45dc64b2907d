// Scene button.
#include "shell/LoadScene.h"

#include "ads/GoogleMobileAdManager.h"
#include "feedback/SeManager.h"
#include "platform/core/scene.h"
#include "stage/PlayedStage.h"

SUNRISE_DEFINE_TYPE(LoadScene, Behaviour,
                    .Field("sceneName", &LoadScene::sceneName)
                        .Method("Load", &LoadScene::Load)
                        .Method("LoadSceneExec", &LoadScene::LoadSceneExec))

void LoadScene::Load() {
    PlayedStage::Current().stageNo = 0;
    Ref<LoadScene> self(this);
    // The load never waits for an ad that is not shown.
    GoogleMobileAdManager::AfterInterstitial([self] {
        if (self) self->LoadSceneExec();
    });
}

void LoadScene::LoadSceneExec() {
    SceneManager::LoadScene(sceneName);
    if (auto* se = FindObjectOfType<SeManager>()) se->StopSe();
}
