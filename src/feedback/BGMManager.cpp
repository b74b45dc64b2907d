#include "feedback/BGMManager.h"

SUNRISE_DEFINE_TYPE(BGMManager, Behaviour,
                    .Field("windBGM", &BGMManager::windBGM)
                        .Method("playWindBGM", &BGMManager::playWindBGM)
                        .Method("StopBGM", &BGMManager::StopBGM))

void BGMManager::Awake() { KeepSingle(); }

void BGMManager::playWindBGM() { PlayLooping(windBGM); }

void BGMManager::StopBGM() { StopChannel(); }
