#include "feedback/SoundController.h"

#include "feedback/StoredSwitch.h"
#include "platform/audio/audio.h"
#include "progress/Const.h"

namespace {
const StoredSwitch<float> kVolume{Const::prefBgmVolume, 1.0f};
}  // namespace

SUNRISE_DEFINE_TYPE(SoundController, Behaviour,
                    .Field("soundOffIcon", &SoundController::soundOffIcon)
                        .Method("ChangeVolume", &SoundController::ChangeVolume))

// The first store is made while the scene loads: a write waits for the disk, which a frame
// must not.
void SoundController::Awake() { kVolume.StoreOnIfMissing(); }

void SoundController::Start() {
    // Anything but exactly 1 counts as off, yet is applied as stored until the next press.
    kVolume.ShowOffIcon(soundOffIcon, !kVolume.IsOn());
    AudioListener::SetVolume(kVolume.Value());
}

void SoundController::ChangeVolume() {
    bool on = !kVolume.IsOn();
    kVolume.ShowOffIcon(soundOffIcon, !on);
    kVolume.Set(on);
    AudioListener::SetVolume(on ? kVolume.on : kVolume.off);
}
