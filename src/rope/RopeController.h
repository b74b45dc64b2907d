// A rope anchor point: starts ropes in the snap modes, and in free drawing begins the
// rope of a freshly placed start anchor. Its parts: "TouchArea" (the collider a press
// starts a rope on) and the looks "Used", "Free" and "Start" (with "Start/FreeMark").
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

    // What a rope tells its anchors; the anchor keeps its own flags.
    // A rope's end holds here (snapped, or made here as a free-drawn end): in use, shown so.
    void HoldRopeEnd();
    // The rope's end left it: free, shown so.
    void ReleaseRopeEnd();
    // The rope drawn from here was placed: in use (its look is already the in-use one).
    void RopePlaced();
    // The rope using it broke: free at once; a free-drawn anchor is retired with its rope.
    // Its look changes when the rope lets it go.
    void RopeBroken(bool freeDraw);

  private:
    void FindParts();
    void StartRope();
    static void Show(const Ref<GameObject>& part, bool shown);
    bool partsFound_ = false;
    Ref<GameObject> touchArea_, used_, free_, start_, freeMark_;
};
