// The sound-effect player: one for the whole run of the app, kept across scene loads, with
// the game's fixed catalogue of effects played on its audio source (its channel).
#pragma once

#include "feedback/SinglePlayer.h"
#include "platform/audio/audio.h"
#include "platform/core/reflection.h"

class SeManager : public SinglePlayer {
    SUNRISE_TYPE(SeManager)
  public:
    AudioClip fall;
    AudioClip button;
    AudioClip collide;
    AudioClip bounce1;
    AudioClip clear;
    AudioClip fail;
    AudioClip candle;
    AudioClip bounceHalf;
    AudioClip noBounce;
    AudioClip windmill;
    AudioClip spring;
    AudioClip cannonSet;
    AudioClip cannonShoot;

    void Awake() override;

    void playFall();
    void playButton();
    void playCollide();
    void playBounce1();
    void playClear();
    void playFail();
    void playCandle();
    void playBounceHalf();
    void PlayNoBounce();
    // The windmill clip becomes the channel's own clip, looping from its beginning.
    void PlayWindmill();
    void StopWindmill();
    void PlaySpring();
    void PlayCannonSet();
    void PlayCannonShoot();
    // Stops the channel (the windmill loop); one-shots still sounding finish.
    void StopSe();

  private:
    void OneShot(const AudioClip& clip);
};
