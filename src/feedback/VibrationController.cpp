#include "feedback/VibrationController.h"

#include <string>

#include "platform/app.h"
#include "platform/settings.h"
#include "progress/Const.h"

namespace {
std::string VibrationKey() { return std::string(Const::prefVibration); }
}  // namespace

SUNRISE_DEFINE_TYPE(VibrationController, Behaviour,
                    .Field("vibrationOffIcon", &VibrationController::vibrationOffIcon)
                    .Method("ChangeVibration", &VibrationController::ChangeVibration))

void VibrationController::ShowOffIcon(bool show) {
    if (vibrationOffIcon) vibrationOffIcon->SetActive(show);
}

void VibrationController::Start() {
    if (!Settings::HasKey(VibrationKey())) {
        ShowOffIcon(false);
        Settings::SetInt(VibrationKey(), 1);
    }
    if (!Device::SupportsVibration()) {
        Settings::SetInt(VibrationKey(), 0);
        ShowOffIcon(true);
    }
    ShowOffIcon(Settings::GetInt(VibrationKey(), 0) == 0);
}

void VibrationController::ChangeVibration() {
    if (!Device::SupportsVibration()) return;
    if (Settings::GetInt(VibrationKey(), 0) == 1) {
        ShowOffIcon(true);
        Settings::SetInt(VibrationKey(), 0);
    } else {
        ShowOffIcon(false);
        Settings::SetInt(VibrationKey(), 1);
    }
}
