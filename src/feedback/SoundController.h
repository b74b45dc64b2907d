// The sound on/off button: keeps the stored "Volume" and the listener's master volume in
// step, and shows the off icon while sound is off.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"

class SoundController : public Behaviour {
    SUNRISE_TYPE(SoundController)
  public:
    Ref<GameObject> soundOffIcon;

    void Awake() override;
    void Start() override;
    // The button's click handler.
    void ChangeVolume();
};
