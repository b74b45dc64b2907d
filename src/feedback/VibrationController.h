// The vibration on/off button: keeps the stored "Vibration" setting, forced off on a
// device that cannot vibrate, and shows the off icon while vibration is off.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"

class VibrationController : public Behaviour {
    SUNRISE_TYPE(VibrationController)
  public:
    Ref<GameObject> vibrationOffIcon;

    void Awake() override;
    void Start() override;
    // The button's click handler.
    void ChangeVibration();
};
