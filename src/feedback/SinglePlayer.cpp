#include "feedback/SinglePlayer.h"

#include "platform/core/scene.h"
#include "platform/core/world.h"

void SinglePlayer::KeepSingle() {
    // The world's persistent scene says whether one is kept already: nothing to reset when
    // the game starts again in a new world.
    Scene* kept = World::Current().persistentScene();
    bool instanceExists = false;
    for (auto* other : FindObjectsOfType<SinglePlayer>())
        if (other != this && &other->Type() == &Type() && other->gameObject()->scene() == kept)
            instanceExists = true;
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
