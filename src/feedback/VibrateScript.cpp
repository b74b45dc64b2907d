#include "feedback/VibrateScript.h"

#include <cstdint>

AndroidBridge::Handle VibrateScript::playerClass = 0;
AndroidBridge::Handle VibrateScript::currentActivity = 0;
AndroidBridge::Handle VibrateScript::vibratorService = 0;

void VibrateScript::Vibrate(long msec) {
    using namespace AndroidBridge;
    playerClass = FindClass(kPlayerClass);
    currentActivity = playerClass ? GetStaticObjectField(playerClass, kCurrentActivityField) : 0;
    vibratorService =
        currentActivity ? CallObjectMethod(currentActivity, "getSystemService", "vibrator") : 0;
    // No activity or no vibrator service: nothing to ask, but every handle taken is given back.
    if (vibratorService)
        CallVoidMethod(vibratorService, "vibrate", static_cast<std::int64_t>(msec));
    if (vibratorService) Release(vibratorService);
    if (currentActivity) Release(currentActivity);
    if (playerClass) Release(playerClass);
    vibratorService = currentActivity = playerClass = 0;
}
