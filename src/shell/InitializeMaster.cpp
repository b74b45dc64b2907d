// Launch step.
#include "shell/InitializeMaster.h"

#include <algorithm>

#include "platform/app.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "play/GameMaster.h"
#include "progress/ClearStageController.h"
#include "progress/Const.h"

SUNRISE_DEFINE_TYPE(InitializeMaster, Behaviour, .Method("ChangeFPS", &InitializeMaster::ChangeFPS))

void InitializeMaster::Awake() {
    if (!Settings::HasKey(Const::prefBgmVolume)) Settings::SetFloat(Const::prefBgmVolume, 1.0f);
    SceneManager::LoadScene("main");
    // The list always holds an extra 0, so it has a maximum and a first start opens stage 1.
    ClearStageController clear;
    const auto& nos = clear.clearStages.clearStageNos;
    GameMaster::stageNo = *std::max_element(nos.begin(), nos.end()) + 1;
    GameMaster::createStage = true;
}

void InitializeMaster::ChangeFPS(int fps) {
    Application::SetVSync(false);
    Application::SetTargetFrameRate(fps);
}
