#include "feedback/VibrationController.h"

#include "feedback/StoredSwitch.h"
#include "platform/core/app.h"
#include "progress/Const.h"

namespace {
const StoredSwitch<int> kVibration{Const::prefVibration, 0};
}  // namespace

SUNRISE_DEFINE_TYPE(VibrationController, Behaviour,
                    .Field("vibrationOffIcon", &VibrationController::vibrationOffIcon)
                        .Method("ChangeVibration", &VibrationController::ChangeVibration))

void VibrationController::Start() {
    kVibration.StoreOnIfMissing();
    if (!Device::SupportsVibration()) kVibration.Set(false);
    kVibration.ShowOffIcon(vibrationOffIcon, kVibration.IsOff());
}

void VibrationController::ChangeVibration() {
    if (!Device::SupportsVibration()) return;
    bool on = !kVibration.IsOn();
    kVibration.ShowOffIcon(vibrationOffIcon, !on);
    kVibration.Set(on);
}
