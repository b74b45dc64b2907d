// A sun that has come to rest during a run (on a ledge, on the goal's rim, wedged against a
// gimmick) while the player has already placed a rope: after `restSeconds` the retry control
// shows, pulsing, so the player sees the way out. It never fails the run by itself; it goes
// again as soon as the sun moves on or the run ends.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/reflection.h"
#include "platform/core/scene.h"

class GameMaster;

class StuckHint : public Behaviour {
    SUNRISE_TYPE(StuckHint)
  public:
    // The retry control, hidden until the sun is stuck.
    Ref<GameObject> control;
    float restSeconds = 3;
    // A sun that keeps within this distance of where it settled counts as at rest, so one
    // rattling or hopping in place is stuck too.
    float restDistance = 0.3f;
    // The pulse: scale amplitude and beats per second.
    float pulseAmount = 0.12f;
    float pulseRate = 1.4f;

    void Start() override;
    void Update() override;

    bool hinting() const { return hinting_; }

  private:
    void Show(bool shown);
    Ref<GameMaster> gm_;
    Ref<GameObject> sun_;
    Vector3 restAt_{};
    float still_ = 0;
    float pulse_ = 0;
    bool ropeThisRun_ = false;
    bool hinting_ = false;
};
