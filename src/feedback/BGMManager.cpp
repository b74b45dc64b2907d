#include "feedback/BGMManager.h"

#include "platform/scene.h"

bool BGMManager::isInstance = false;

SUNRISE_DEFINE_TYPE(BGMManager, Behaviour,
                    .Field("windBGM", &BGMManager::windBGM)
                    .Method("playWindBGM", &BGMManager::playWindBGM)
                    .Method("StopBGM", &BGMManager::StopBGM))

void BGMManager::Awake() {
    // A copy in a newly loaded scene removes itself; the first one keeps playing.
    KeepSingleAcrossScenes(gameObject(), isInstance);
}

void BGMManager::Start() { audioSource = gameObject()->GetComponent<AudioSource>(); }

// The stage controller asks for the music in its own first frame, which may come before ours.
AudioSource* BGMManager::Channel() {
    if (!audioSource) audioSource = gameObject()->GetComponent<AudioSource>();
    return audioSource.get();
}

void BGMManager::playWindBGM() {
    auto* source = Channel();
    if (!source) return;
    source->clip = windBGM;
    source->loop = true;
    source->Play();
}

void BGMManager::StopBGM() {
    if (auto* source = Channel()) source->Stop();
}
