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

void SoundController::Start() {
    kVolume.StoreOnIfMissing();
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
