#include "feedback/SinglePlayer.h"

#include "platform/core/scene.h"

void SinglePlayer::KeepSingle(bool& instanceExists) {
    KeepSingleAcrossScenes(gameObject(), instanceExists);
}

void SinglePlayer::Start() { audioSource = gameObject()->GetComponent<AudioSource>(); }

AudioSource* SinglePlayer::Channel() {
    if (!audioSource) audioSource = gameObject()->GetComponent<AudioSource>();
    return audioSource.get();
}

void SinglePlayer::PlayLooping(const AudioClip& clip) {
    auto* source = Channel();
    if (!source) return;
    source->clip = clip;
    source->loop = true;
    source->Play();
}

void SinglePlayer::StopChannel() {
    if (auto* source = Channel()) source->Stop();
}
