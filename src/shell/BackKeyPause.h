// The back key during a run: the first press pauses on the pause panel, so one press never
// throws a run away; pressed again there, or wherever the stage is not running, it does
// what it does on every screen (the shell's back action).
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"

class GameMaster;
class MainController;
class TimeManager;

class BackKeyPause : public Behaviour {
    SUNRISE_TYPE(BackKeyPause)
  public:
    Ref<TimeManager> timeManager;

    void Start() override;
    void OnBack();

  private:
    Ref<GameMaster> gm_;
    Ref<MainController> shell_;
};
