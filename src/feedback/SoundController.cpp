#include "feedback/SoundController.h"

#include <string>

#include "platform/audio.h"
#include "platform/settings.h"
#include "progress/Const.h"

namespace {
std::string VolumeKey() { return std::string(Const::prefBgmVolume); }
}  // namespace

SUNRISE_DEFINE_TYPE(SoundController, Behaviour,
                    .Field("soundOffIcon", &SoundController::soundOffIcon)
                    .Method("ChangeVolume", &SoundController::ChangeVolume))

void SoundController::ShowOffIcon(bool show) {
    if (soundOffIcon) soundOffIcon->SetActive(show);
}

void SoundController::Start() {
    if (!Settings::HasKey(VolumeKey())) {
        ShowOffIcon(false);
        Settings::SetFloat(VolumeKey(), 1.0f);
    }
    float v = Settings::GetFloat(VolumeKey(), 1.0f);
    // Anything but exactly 1 counts as off, yet is applied as stored until the next press.
    ShowOffIcon(v != 1.0f);
    AudioListener::SetVolume(v);
}

void SoundController::ChangeVolume() {
    float next;
    if (Settings::GetFloat(VolumeKey(), 1.0f) != 1.0f) {
        ShowOffIcon(false);
        next = 1.0f;
    } else {
        ShowOffIcon(true);
        next = 0.0f;
    }
    Settings::SetFloat(VolumeKey(), next);
    AudioListener::SetVolume(next);
}
