// The device half of the application layer: vibration support and the device's default
// vibration, which goes through the Android bridge like every other vibrator request.
#include "platform/core/app.h"
#include "platform/device/android_bridge.h"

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
    using namespace AndroidBridge;
    Handle cls = FindClass(kPlayerClass);
    Handle activity = GetStaticObjectField(cls, kCurrentActivityField);
    Handle vibrator = activity ? CallObjectMethod(activity, "getSystemService", "vibrator") : 0;
    if (vibrator) CallVoidMethod(vibrator, "vibrate", kDefaultVibrationMs);
    if (vibrator) Release(vibrator);
    if (activity) Release(activity);
    Release(cls);
}
