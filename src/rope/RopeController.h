// A rope anchor point: starts ropes in the snap modes, and in free drawing begins the
// rope of a freshly placed start anchor. Its children 1-3 show the free/in-use states.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"

class PlayedStage;
class RopeBehavior;

class RopeController : public Behaviour {
    SUNRISE_TYPE(RopeController)
  public:
    bool isStartPoint = false;
    bool haveRope = false;
    PlayedStage* gm = nullptr;
    Ref<RopeBehavior> ropeBehavior;
    // Set by the rope that made this anchor as its end: an end never begins a rope, even
    // when the ball breaks that rope before the anchor's first frame.
    bool madeAsEnd = false;
    // Set when the free-drawn rope using this anchor breaks: the anchor only waits to be
    // destroyed with the rope and takes no part in a new stroke.
    bool retired = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void Grab(bool b);
    bool CheckStretched() const;

  private:
    void StartRope();
    void ShowChild(int index, bool shown);
};
