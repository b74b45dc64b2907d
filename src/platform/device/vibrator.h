// The one road to the phone's vibrator: the engine's player class, its current activity and
// the activity's vibrator service, taken afresh for each request and released after it.
#pragma once

#include "platform/device/android_bridge.h"

namespace Device {
// The handles one request holds while it runs; all are 0 again when it returns.
struct VibratorHandles {
    AndroidBridge::Handle playerClass = 0;
    AndroidBridge::Handle currentActivity = 0;
    AndroidBridge::Handle vibratorService = 0;
};

// Vibrates for `msec` milliseconds through `handles`: takes the class, then the activity,
// then the vibrator; asks it to vibrate; releases the vibrator, the activity and the class.
// Whatever is missing on the way (no activity, no vibrator service) stops the request, and
// every handle taken is still given back. Asks nothing about vibration support.
void VibrateFor(long msec, VibratorHandles& handles);
}  // namespace Device
