// Per-scene shell controller: the back key, the camera fit for tall screens and the
// interstitial shown when the app comes back from the background.
#pragma once

#include <functional>

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"

class MainController : public Behaviour {
    SUNRISE_TYPE(MainController)
  public:
    using EscapeEvent = std::function<void()>;

    // Replaces the back key's default action when set.
    EscapeEvent escapeEvent;
    // Held after the back key has been acted on: one action per press.
    bool isEscape = false;
    // The resume interstitial's count and gate are the world's AdSession (`showCount`,
    // `resumeGateOpen`): the ad manager closes the gate while it shows an ad.

    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    void LoadTitle();
    // The back key's own action: to the launch scene, or out of the app from there.
    void Back();
};
