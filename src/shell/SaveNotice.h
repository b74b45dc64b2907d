// The notice over the stage or the map while progress cannot be saved (a write failed, say
// on a full disk, or another program has held the store for seconds): "Progress could not
// be saved". It comes in with a short ease, stays while saving fails, and goes once the store
// has saved what was waiting. It takes no presses, and one notice follows the player across
// scene loads.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"

class SaveNotice : public Behaviour {
    SUNRISE_TYPE(SaveNotice)
  public:
    float comeIn = 0.25f;
    float goOut = 0.15f;

    void Start() override;
    void Update() override;

    // Card scale and opacity `t` seconds into coming in (`t` is reached backwards when going).
    float ScaleAt(float t) const;
    float AlphaAt(float t) const;

    // Puts the notice on screen when saving fails and none is shown; run after each frame.
    static void ShowWhileSavingFails();
    static constexpr const char* kTemplate = "UI/SaveNotice";

  private:
    float t_ = 0;
    void Apply();
};
