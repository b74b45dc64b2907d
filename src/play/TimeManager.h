// Pause and resume by the game's time scale; the stage status is parked while paused.
// The app going to the background pauses a stage in play, as the pause button does.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"
#include "play/GameMaster.h"

class TimeManager : public Behaviour {
    SUNRISE_TYPE(TimeManager)
  public:
    Ref<GameMaster> gm;
    // `Pause` parks the status in the stage being played (its `parkedStatus`), which keeps it
    // across scene loads.
    // Shown while paused, hidden on resume; may be unset.
    Ref<GameObject> pausePanel;

    void Awake() override;
    void OnApplicationPause(bool paused) override;

    void Pause();
    void SetNormalTimescale();
};
