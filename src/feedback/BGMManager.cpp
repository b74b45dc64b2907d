#include "feedback/BGMManager.h"

bool BGMManager::isInstance = false;

SUNRISE_DEFINE_TYPE(BGMManager, Behaviour,
                    .Field("windBGM", &BGMManager::windBGM)
                        .Method("playWindBGM", &BGMManager::playWindBGM)
                        .Method("StopBGM", &BGMManager::StopBGM))

void BGMManager::Awake() { KeepSingle(isInstance); }

void BGMManager::playWindBGM() { PlayLooping(windBGM); }

void BGMManager::StopBGM() { StopChannel(); }
