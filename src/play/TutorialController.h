// Stage 1's hints: while the stage waits to start, all hints together, then each alone, then
// a pause, over and over, one step every `intervel` seconds.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/behaviour.h"
#include "platform/reflection.h"

class GameMaster;

class TutorialController : public Behaviour {
    SUNRISE_TYPE(TutorialController)
  public:
    float intervalTimer = 0;
    float intervel = 1.5f;
    Ref<GameMaster> gm;
    std::vector<Ref<GameObject>> tutorialObjs;
    int32_t tutorialNo = -1;
    int32_t preTutorialNo = -1;

    void Start() override;
    void Update() override;

  private:
    void ShowAll(bool shown);
};
