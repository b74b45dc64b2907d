// Pause and resume.
#include "play/TimeManager.h"

#include "platform/core/log.h"
#include "platform/core/time.h"

SUNRISE_DEFINE_TYPE(TimeManager, Behaviour,
                    .Field("gm", &TimeManager::gm)
                        .Field("pausePanel", &TimeManager::pausePanel)
                        .Method("Pause", &TimeManager::Pause)
                        .Method("SetNormalTimescale", &TimeManager::SetNormalTimescale))

void TimeManager::Awake() { Time::SetTimeScale(1); }

void TimeManager::Pause() {
    Time::SetTimeScale(0);
    if (gm) {
        PlayedStage::Current().parkedStatus = gm->status;
        gm->status = GameMaster::STATUS::PAUSE;
    }
    if (pausePanel) pausePanel->SetActive(true);
}

void TimeManager::SetNormalTimescale() {
    Time::SetTimeScale(1);
    if (gm) gm->status = PlayedStage::Current().parkedStatus;
    if (pausePanel) pausePanel->SetActive(false);
    Log::Info("time");
}

// Leaving the app mid-stage comes back to the pause panel; the player resumes from there.
// A stage that is over, or already paused, is left as it is.
void TimeManager::OnApplicationPause(bool paused) {
    if (!paused || !gm) return;
    if (gm->status == GameMaster::STATUS::READY || gm->status == GameMaster::STATUS::START) Pause();
}
