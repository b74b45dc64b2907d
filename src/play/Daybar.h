// The day bar: a slider filled with the ball's height as a fraction of the goal's.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"
#include "platform/ui/ui.h"

class Daybar : public Behaviour {
    SUNRISE_TYPE(Daybar)
  public:
    Ref<Slider> daybar;
    Ref<GameObject> goal;
    float stagelange = 0;
    float nowlange = 0;
    Ref<GameObject> player;

    void Start() override;
    void Update() override;
};
