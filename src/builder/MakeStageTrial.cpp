// Stage maker trials.
#include "builder/MakeStageTrial.h"

#include "builder/MakeStageRetry.h"
#include "play/GameMaster.h"

SUNRISE_DEFINE_TYPE(
    MakeStageTrial, Behaviour,
    .Field("ballTemplate", &MakeStageTrial::ballTemplate).Method("Reset", &MakeStageTrial::Reset))

void MakeStageTrial::Start() {
    // The built stage decided whether the sun stands or is thrown in.
    if (GameObject* sun = FindWithTag("Ball")) {
        hadStandingSun_ = true;
        sunStart_ = sun->transform().position();
    }
}

void MakeStageTrial::Reset() {
    for (auto* retry : FindObjectsOfType<MakeStageRetry>()) retry->Retry();
    auto* gm = FindObjectOfType<GameMaster>();
    if (!gm) return;
    if (hadStandingSun_ && !ballTemplate.empty()) {
        if (GameObject* sun = Instantiate(ballTemplate)) sun->transform().SetPosition(sunStart_);
    }
    gm->status = GameMaster::STATUS::READY;
    gm->ShowStartPanel(true);
}
