#include "feedback/VibrateScript.h"

Device::VibratorHandles VibrateScript::handles;

// The device's one road to the vibrator; the ball has already read the player's setting.
void VibrateScript::Vibrate(long msec) { Device::VibrateFor(msec, handles); }
