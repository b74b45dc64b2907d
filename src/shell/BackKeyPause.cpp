// Back key pauses a run.
#include "shell/BackKeyPause.h"

#include "platform/core/scene.h"
#include "play/GameMaster.h"
#include "play/TimeManager.h"
#include "shell/MainController.h"

SUNRISE_DEFINE_TYPE(BackKeyPause, Behaviour, .Field("timeManager", &BackKeyPause::timeManager))

void BackKeyPause::Start() {
    gm_ = Ref<GameMaster>(FindObjectOfType<GameMaster>());
    shell_ = Ref<MainController>(FindObjectOfType<MainController>());
    if (!shell_) return;
    Ref<BackKeyPause> self(this);
    shell_->escapeEvent = [self] {
        if (self) self->OnBack();
    };
}

// Decided at the press, so a run that has just begun or ended is seen as it is now.
void BackKeyPause::OnBack() {
    if (gm_ && timeManager && gm_->status == GameMaster::STATUS::START) {
        timeManager->Pause();
        return;
    }
    if (shell_) shell_->Back();
}
