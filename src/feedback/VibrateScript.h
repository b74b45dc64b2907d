// Short phone vibrations through the Android vibrator service, reached over the bridge.
// A process-wide utility: every call takes its handles afresh and releases them.
#pragma once

#include "platform/device/android_bridge.h"

class VibrateScript {
  public:
    // Vibrates for `msec` milliseconds (the ball asks for 30).
    static void Vibrate(long msec);

  private:
    // Filled and released within each call; nothing is kept between calls.
    static AndroidBridge::Handle playerClass;
    static AndroidBridge::Handle currentActivity;
    static AndroidBridge::Handle vibratorService;
};
