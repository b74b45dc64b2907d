#include "platform/device/vibrator.h"

#include <cstdint>

void Device::VibrateFor(long msec, VibratorHandles& h) {
    using namespace AndroidBridge;
    h.playerClass = FindClass(kPlayerClass);
    h.currentActivity =
        h.playerClass ? GetStaticObjectField(h.playerClass, kCurrentActivityField) : 0;
    h.vibratorService =
        h.currentActivity ? CallObjectMethod(h.currentActivity, "getSystemService", "vibrator") : 0;
    if (h.vibratorService)
        CallVoidMethod(h.vibratorService, "vibrate", static_cast<std::int64_t>(msec));
    if (h.vibratorService) Release(h.vibratorService);
    if (h.currentActivity) Release(h.currentActivity);
    if (h.playerClass) Release(h.playerClass);
    h = {};
}
