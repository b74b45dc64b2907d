// The device half of the application layer: vibration support and the device's default
// vibration, which takes the same road to the vibrator as every other request.
#include "platform/core/app.h"
#include "platform/device/vibrator.h"

namespace {
// The desktop build stands in for a phone that can vibrate, so the game's vibration
// settings behave as they do on a device; tests switch it off to model one that cannot.
bool supportsVibration = true;
// The platform's default buzz: longer than the game's 30 ms tap, still a single short pulse.
constexpr long kDefaultVibrationMs = 200;
}  // namespace

bool Device::SupportsVibration() { return supportsVibration; }

void Device::SetSupportsVibration(bool supported) { supportsVibration = supported; }

void Device::Vibrate() {
    if (!supportsVibration) return;
    VibratorHandles handles;
    VibrateFor(kDefaultVibrationMs, handles);
}
