// Launch step.
#include "shell/InitializeMaster.h"

#include <algorithm>
#include <cstdint>

#include "platform/core/app.h"
#include "platform/core/scene.h"
#include "platform/storage/settings.h"
#include "progress/ClearStageController.h"
#include "progress/Const.h"
#include "stage/PlayedStage.h"

SUNRISE_DEFINE_TYPE(InitializeMaster, Behaviour, .Method("ChangeFPS", &InitializeMaster::ChangeFPS))

void InitializeMaster::Awake() {
    if (!Settings::HasKey(Const::prefBgmVolume)) Settings::SetFloat(Const::prefBgmVolume, 1.0f);
    SceneManager::LoadScene("main");
    // The list always holds an extra 0, so it has a maximum and a first start opens stage 1.
    ClearStageController clear;
    const auto& nos = clear.clearStages.clearStageNos;
    // A stored number at the top of the range stays there rather than wrapping around.
    int32_t highest = *std::max_element(nos.begin(), nos.end());
    PlayedStage::Current().stageNo = highest < INT32_MAX ? highest + 1 : highest;
    PlayedStage::Current().createStage = true;
}

void InitializeMaster::ChangeFPS(int fps) {
    Application::SetVSync(false);
    Application::SetTargetFrameRate(fps);
}
