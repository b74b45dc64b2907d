// Short phone vibrations through the Android vibrator service, reached over the bridge.
// A process-wide utility: every call takes its handles afresh and releases them.
#pragma once

#include "platform/device/vibrator.h"

class VibrateScript {
  public:
    // Vibrates for `msec` milliseconds (the ball asks for 30).
    static void Vibrate(long msec);

  private:
    // The engine's player class, the current activity and the vibrator service: filled and
    // released within each call; nothing is kept between calls.
    static Device::VibratorHandles handles;
};
