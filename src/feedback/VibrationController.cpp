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

// Stored while the scene loads (a write waits for the disk, which a frame must not), and
// only when it changes: a device without vibration keeps it off without a write per stage.
void VibrationController::Awake() {
    kVibration.StoreOnIfMissing();
    if (!Device::SupportsVibration() && !kVibration.IsOff()) kVibration.Set(false);
}

void VibrationController::Start() { kVibration.ShowOffIcon(vibrationOffIcon, kVibration.IsOff()); }

void VibrationController::ChangeVibration() {
    if (!Device::SupportsVibration()) return;
    bool on = !kVibration.IsOn();
    kVibration.ShowOffIcon(vibrationOffIcon, !on);
    kVibration.Set(on);
}
