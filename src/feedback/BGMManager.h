// The background-music player: one for the whole run of the app, kept across scene loads,
// looping the wind track on its audio source.
#pragma once

#include "feedback/SinglePlayer.h"
#include "platform/audio/audio.h"
#include "platform/core/reflection.h"

class BGMManager : public SinglePlayer {
    SUNRISE_TYPE(BGMManager)
  public:
    AudioClip windBGM;

    void Awake() override;

    // The wind track from its beginning, looping.
    void playWindBGM();
    void StopBGM();
};
