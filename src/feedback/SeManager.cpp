#include "feedback/SeManager.h"

SUNRISE_DEFINE_TYPE(SeManager, Behaviour,
                    .Field("fall", &SeManager::fall)
                        .Field("button", &SeManager::button)
                        .Field("collide", &SeManager::collide)
                        .Field("bounce1", &SeManager::bounce1)
                        .Field("clear", &SeManager::clear)
                        .Field("fail", &SeManager::fail)
                        .Field("candle", &SeManager::candle)
                        .Field("bounceHalf", &SeManager::bounceHalf)
                        .Field("noBounce", &SeManager::noBounce)
                        .Field("windmill", &SeManager::windmill)
                        .Field("spring", &SeManager::spring)
                        .Field("cannonSet", &SeManager::cannonSet)
                        .Field("cannonShoot", &SeManager::cannonShoot)
                        .Method("playFall", &SeManager::playFall)
                        .Method("playButton", &SeManager::playButton)
                        .Method("playCollide", &SeManager::playCollide)
                        .Method("playBounce1", &SeManager::playBounce1)
                        .Method("playClear", &SeManager::playClear)
                        .Method("playFail", &SeManager::playFail)
                        .Method("playCandle", &SeManager::playCandle)
                        .Method("playBounceHalf", &SeManager::playBounceHalf)
                        .Method("PlayNoBounce", &SeManager::PlayNoBounce)
                        .Method("PlayWindmill", &SeManager::PlayWindmill)
                        .Method("StopWindmill", &SeManager::StopWindmill)
                        .Method("PlaySpring", &SeManager::PlaySpring)
                        .Method("PlayCannonSet", &SeManager::PlayCannonSet)
                        .Method("PlayCannonShoot", &SeManager::PlayCannonShoot)
                        .Method("StopSe", &SeManager::StopSe))

void SeManager::Awake() { KeepSingle(); }

void SeManager::OneShot(const AudioClip& clip) {
    if (auto* source = Channel()) source->PlayOneShot(clip);
}

void SeManager::playFall() { OneShot(fall); }
void SeManager::playButton() { OneShot(button); }
void SeManager::playCollide() { OneShot(collide); }
void SeManager::playBounce1() { OneShot(bounce1); }
void SeManager::playClear() { OneShot(clear); }
void SeManager::playFail() { OneShot(fail); }
void SeManager::playCandle() { OneShot(candle); }
void SeManager::playBounceHalf() { OneShot(bounceHalf); }
void SeManager::PlayNoBounce() { OneShot(noBounce); }
void SeManager::PlaySpring() { OneShot(spring); }
void SeManager::PlayCannonSet() { OneShot(cannonSet); }
void SeManager::PlayCannonShoot() { OneShot(cannonShoot); }

void SeManager::PlayWindmill() { PlayLooping(windmill); }
void SeManager::StopWindmill() { StopChannel(); }
void SeManager::StopSe() { StopChannel(); }
