// The shared half of the music and sound-effect players: one of each kind for the whole run
// of the app, kept across scene loads, playing on the audio source of its object.
#pragma once

#include "platform/audio/audio.h"
#include "platform/core/behaviour.h"

class SinglePlayer : public Behaviour {
  public:
    Ref<AudioSource> audioSource;

    void Start() override;

  protected:
    // Keeps the first player of its kind; a copy in a newly loaded scene, finding one of its
    // kind already kept across scenes, removes itself and the first one keeps playing.
    void KeepSingle();
    // The object's audio source. Found on first use too: a caller's first frame may come
    // before the player's own.
    AudioSource* Channel();
    // `clip` becomes the channel's own clip, looping from its beginning.
    void PlayLooping(const AudioClip& clip);
    // Stops the channel's clip; one-shots still sounding finish.
    void StopChannel();
};
