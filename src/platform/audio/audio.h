// Sound: clips by resource path, audio sources on scene objects (one channel each plus
// overlapping one-shots) and the listener's master volume. Mixing runs on SDL_mixer; clips
// at least 4 s long stream as music (one stream at a time). Headless runs open no device,
// and without any device the game carries on silently.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/reflection.h"

// A reference to a sound file by resource path ("Sounds/bounce1" is assets/Sounds/bounce1.wav,
// or .ogg). Loaded on first use and cached; an empty clip plays nothing.
struct AudioClip {
    std::string path;
    AudioClip() = default;
    AudioClip(std::string p) : path(std::move(p)) {}
    AudioClip(const char* p) : path(p) {}
    bool empty() const { return path.empty(); }
    bool operator==(const AudioClip&) const = default;
};
SUNRISE_DECLARE_CODEC(AudioClip);

class AudioSource;
namespace Audio {
float ChannelVolume(const AudioSource& source);
}

// A sound emitter. Its own clip plays on its channel (optionally looping); one-shots play
// over it on channels of their own and always run to their end.
class AudioSource : public Component {
    SUNRISE_TYPE(AudioSource)
  public:
    AudioClip clip;
    bool loop = false;
    float volume = 1.0f;  // 0..1, scaled by the master volume
    bool playOnAwake = false;

    // Plays `clip` from its beginning on this source's channel, replacing what it played.
    void Play();
    // Stops this source's own clip; one-shots already sounding finish on their own.
    void Stop();
    // Plays `c` once, on top of whatever this source is playing.
    void PlayOneShot(const AudioClip& c, float volumeScale = 1.0f);
    // True while this source's own clip sounds (a looping clip until stopped).
    bool isPlaying() const;

    void Awake() override;
    // Carries a changed `volume` over to the clip that is playing.
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend float Audio::ChannelVolume(const AudioSource&);
    void Halt();
    unsigned long long playToken_ = 0;  // identifies this source's current play on its channel
    int channel_ = -1;
    double startedAt_ = 0;  // seconds on the audio clock, for sources playing silently
    double clipSeconds_ = 0;
    float appliedVolume_ = 1.0f;
};

// The listener: one master volume over every sound, kept across scene loads.
namespace AudioListener {
float volume();
void SetVolume(float volume);  // clamped to 0..1, applied to sounds already playing
}  // namespace AudioListener

namespace Audio {
// What was asked of the audio layer, in order: tests read this instead of listening. Only
// the most recent requests are kept (between kEventsKept / 2 and kEventsKept of them).
inline constexpr std::size_t kEventsKept = 4096;
struct Event {
    enum class Kind { Play, OneShot, Stop };
    Kind kind;
    std::string clip;    // resource path; for Stop the clip that was cut, empty if idle
    std::string source;  // name of the source's object
    bool loop = false;
    float volume = 1.0f;  // source volume times the one-shot scale
    float masterVolume = 1.0f;
    long frame = 0;
};
const std::vector<Event>& Events();
void ClearEvents();
// Plays and one-shots of one clip so far.
int CountPlays(const std::string& clipPath);

// What the mixer applies to the source's own clip now (its volume times the master
// volume, 0..1); 0 when it is not playing or no device is open.
float ChannelVolume(const AudioSource& source);

// True when a mixer device is open (never in a headless run).
bool DeviceOpen();
// Seconds of the clip (0 when it cannot be loaded); loads and caches it.
float ClipLength(const AudioClip& clip);
// True when the clip can be loaded; a bad or missing clip gives one error line per path.
bool ClipLoads(const AudioClip& clip);
// Loads the clip now (decoded to the mixer's format, or opened as a stream when it is at
// least 4 s long). Scene and template loading calls it for every clip they name.
void Preload(const AudioClip& clip);
// Whether the clip is in the cache already, and whether it plays as a stream (tests).
bool IsLoaded(const AudioClip& clip);
bool Streams(const AudioClip& clip);
}  // namespace Audio
