// Back key, tall-screen camera fit and resume interstitial.
#include "shell/MainController.h"

#include "ads/GoogleMobileAdManager.h"
#include "platform/core/app.h"
#include "platform/core/input.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"

SUNRISE_DEFINE_TYPE(
    MainController, Behaviour,
    .Field("isEscape", &MainController::isEscape).Method("LoadTitle", &MainController::LoadTitle))

void MainController::Awake() {
    // A key still held from the press that opened this scene is that press, not a new one:
    // holding it must not go on to quit from the launch scene.
    isEscape = Input::GetBackKey();
    // Wider than 9:16 keeps its sizes; taller screens see more height at the same width.
    constexpr float kReference = 16.0f / 9.0f;
    if (Screen::width() <= 0) return;
    float ratio = static_cast<float>(Screen::height()) / static_cast<float>(Screen::width());
    if (ratio < kReference) return;
    for (Camera* cam : Camera::allCameras()) cam->orthographicSize *= ratio / kReference;
}

// The back key is Escape on desktop too, where players expect it.
void MainController::Update() {
    if (!Input::GetBackKey()) {
        isEscape = false;
        return;
    }
    if (isEscape) return;
    isEscape = true;
    if (escapeEvent) {
        escapeEvent();
        return;
    }
    Back();
}

void MainController::Back() {
    Scene* active = SceneManager::GetActiveScene();
    if (active && active->buildIndex() != 0)
        SceneManager::LoadScene(0);
    else
        Application::Quit();
}

void MainController::OnApplicationPause(bool paused) {
    if (paused) return;
    AdSession& ads = AdSession::Current();
    if (!ads.resumeGateOpen) {
        ads.resumeGateOpen = true;  // back from an ad: no other one now
        return;
    }
    if (ads.showCount == 0) {
        ads.showCount = 1;  // the first resume after launch never shows an ad
        return;
    }
    GoogleMobileAdManager::ShowInterstitial(true);
}

void MainController::LoadTitle() { SceneManager::LoadScene(0); }
