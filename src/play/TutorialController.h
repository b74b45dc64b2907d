// Stage 1's hints: while the stage waits to start, all hints together, then each alone, then
// a pause, over and over, one step every `intervel` seconds; after the start the first (the
// hand drawing a rope) until a rope is placed, and again in a run that follows a failure.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"

class GameMaster;
class RopeBehavior;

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
    bool KeepsHandHint();
    bool ropePlaced_ = false;
    std::vector<Ref<RopeBehavior>> strokes_;  // strokes of this run still in the hand
};
