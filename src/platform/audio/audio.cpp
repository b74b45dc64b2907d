// Audio on SDL_mixer: the mixer device (opened by an engine system), the clip cache, the
// channels of audio sources, the master volume and the record of requests for tests.
#include "platform/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>

#include "platform/core/app.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"

namespace {

struct ClipData {
    bool ok = false;
    Mix_Chunk* chunk = nullptr;  // decoded in the mixer's format; null while the device is closed
    Mix_Music* music = nullptr;  // long clips stream from their file instead
    double seconds = 0;
    std::string file;
};

// Clips at least this long (the wind loop) stream as music rather than sit decoded in memory.
constexpr double kStreamSeconds = 4.0;

struct ChannelInfo {
    unsigned long long token = 0;  // the play that owns the channel now
    float baseVolume = 1;          // before the master volume
};

// Process-wide audio state. The device lives as long as the audio system of the world;
// the master volume and the event record outlive worlds, like the listener of the app.
struct AudioState {
    bool open = false;
    unsigned long long musicToken = 0;  // the play that owns the music stream
    float musicBase = 1;
    bool subsystemStarted = false;
    int users = 0;  // audio systems alive; a new world may start before the old one ends
    bool forcedDummy = false;
    int sampleRate = 0, channelsOut = 0, bytesPerFrame = 0;
    std::vector<ChannelInfo> channels;
    std::unordered_map<std::string, ClipData> clips;
    unsigned long long nextToken = 1;
    double clock = 0;  // seconds of unscaled frame time since the device was opened
    float master = 1;
    std::vector<Audio::Event> events;
};

AudioState& State() {
    static AudioState s;
    return s;
}

constexpr int kInitialChannels = 32;
constexpr int kMusicChannel = 1000;  // the music stream, beside the mixer's channels
constexpr int kMaxChannels = 256;

long CurrentFrame() { return World::HasCurrent() ? World::Current().frameCount : 0; }

int MixVolume(float base) {
    float v = Mathf::Clamp01(base) * Mathf::Clamp01(State().master);
    return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

void FreeClips() {
    auto& s = State();
    if (s.open && s.musicToken) Mix_HaltMusic();
    s.musicToken = 0;
    for (auto& [path, data] : s.clips) {
        if (data.chunk) Mix_FreeChunk(data.chunk);
        if (data.music) Mix_FreeMusic(data.music);
    }
    s.clips.clear();
}

uint32_t LittleEndian32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}

// Seconds of a WAV file from its header alone (no samples are read); nothing when the
// file is not a readable WAV.
std::optional<double> WavSeconds(const std::string& file) {
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return std::nullopt;
    unsigned char head[12];
    std::optional<double> result;
    if (std::fread(head, 1, 12, f) == 12 && !std::memcmp(head, "RIFF", 4) &&
        !std::memcmp(head + 8, "WAVE", 4)) {
        uint32_t byteRate = 0;
        unsigned char chunk[8];
        while (std::fread(chunk, 1, 8, f) == 8) {
            uint32_t size = LittleEndian32(chunk + 4);
            if (!std::memcmp(chunk, "fmt ", 4)) {
                unsigned char fmt[16];
                if (size < 16 || std::fread(fmt, 1, 16, f) != 16) break;
                byteRate = LittleEndian32(fmt + 8);
                if (std::fseek(f, static_cast<long>(size - 16 + (size & 1)), SEEK_CUR) != 0) break;
            } else if (!std::memcmp(chunk, "data", 4)) {
                if (byteRate > 0) result = static_cast<double>(size) / byteRate;
                break;
            } else if (std::fseek(f, static_cast<long>(size + (size & 1)), SEEK_CUR) != 0) {
                break;
            }
        }
    }
    std::fclose(f);
    return result;
}

// The sound file behind a resource path: .wav first, then .ogg.
std::string ClipFile(const std::string& path) {
    for (const char* ext : {".wav", ".ogg"})
        if (Resources::Exists(path, ext)) return Resources::FilePath(path, ext);
    return {};
}

const ClipData& LoadClip(const std::string& path) {
    auto& s = State();
    auto it = s.clips.find(path);
    if (it != s.clips.end()) return it->second;
    ClipData data;
    std::string file = Resources::IsValidPath(path) ? ClipFile(path) : std::string();
    if (!Resources::IsValidPath(path)) {
        Log::Error("Audio: invalid clip path \"" + path + "\"");
    } else if (file.empty()) {
        Log::Error("Audio: clip \"" + path + "\" not found (no .wav or .ogg under the asset root)");
    } else if (file.size() > 4 && file.compare(file.size() - 4, 4, ".wav") == 0 &&
               (!s.open || WavSeconds(file).value_or(0) >= kStreamSeconds)) {
        // Without a device the header says enough; a long clip streams when played.
        auto seconds = WavSeconds(file);
        if (!seconds) {
            Log::Error("Audio: cannot load clip \"" + path + "\": not a readable WAV file");
        } else {
            data.ok = true;
            data.seconds = *seconds;
            data.file = file;
            if (s.open && *seconds >= kStreamSeconds) {
                data.music = Mix_LoadMUS(file.c_str());
                if (!data.music) {
                    Log::Error("Audio: cannot load clip \"" + path + "\": " + Mix_GetError());
                    data.ok = false;
                }
            }
        }
    } else if (s.open) {
        // Decoded and converted to the mixer's format now, so playing it later costs nothing.
        data.chunk = Mix_LoadWAV(file.c_str());
        if (!data.chunk) {
            Log::Error("Audio: cannot load clip \"" + path + "\": " + Mix_GetError());
        } else {
            data.ok = true;
            data.seconds = static_cast<double>(data.chunk->alen) / (s.sampleRate * s.bytesPerFrame);
        }
    } else {
        data.ok = true;  // an OGG file we cannot decode without a device; its length stays unknown
    }
    return s.clips.emplace(path, data).first->second;
}

// Starts `data` on a free channel (or `channel` when it is >= 0); returns the channel used
// or -1. Grows the channel pool when every channel is busy.
int StartChannel(const ClipData& data, int channel, bool loop, float baseVolume,
                 unsigned long long token) {
    auto& s = State();
    if (!s.open) return -1;
    if (data.music) {
        if (Mix_PlayMusic(data.music, loop ? -1 : 1) != 0) return -1;
        s.musicToken = token;
        s.musicBase = baseVolume;
        Mix_VolumeMusic(MixVolume(baseVolume));
        return kMusicChannel;
    }
    if (!data.chunk) return -1;
    int used = Mix_PlayChannel(channel, data.chunk, loop ? -1 : 0);
    if (used < 0 && channel < 0 && static_cast<int>(s.channels.size()) < kMaxChannels) {
        int grown = std::min<int>(s.channels.size() * 2, kMaxChannels);
        Mix_AllocateChannels(grown);
        s.channels.resize(grown);
        used = Mix_PlayChannel(-1, data.chunk, loop ? -1 : 0);
    }
    if (used < 0) return -1;
    s.channels[used] = {token, baseVolume};
    Mix_Volume(used, MixVolume(baseVolume));
    return used;
}

void Record(Audio::Event::Kind kind, const std::string& clip, const Component& source, bool loop,
            float volume) {
    auto& s = State();
    // A long session must not grow the record without end: keep the most recent part.
    if (s.events.size() >= Audio::kEventsKept)
        s.events.erase(s.events.begin(), s.events.begin() + Audio::kEventsKept / 2);
    s.events.push_back({kind, clip, source.gameObject() ? source.gameObject()->name : std::string(),
                        loop, volume, s.master, CurrentFrame()});
}

// Opens the mixer for the world's lifetime and keeps the clock of frame time.
class AudioSystem : public EngineSystem {
  public:
    AudioSystem() {
        auto& s = State();
        s.clock = 0;
        if (s.users++ > 0) return;  // the device of the world before is still open
        // Headless runs open no device at all: sound is judged by the request record and
        // frame time, and exiting waits for no audio thread.
        if (Application::headless()) return;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Info(std::string("Audio: no audio device, sound is off (") + SDL_GetError() + ")");
            return;
        }
        s.subsystemStarted = true;
        Mix_Init(MIX_INIT_OGG);
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            Log::Info(std::string("Audio: no audio device, sound is off (") + Mix_GetError() + ")");
            return;
        }
        Uint16 format = 0;
        Mix_QuerySpec(&s.sampleRate, &format, &s.channelsOut);
        s.bytesPerFrame = s.channelsOut * (SDL_AUDIO_BITSIZE(format) / 8);
        Mix_AllocateChannels(kInitialChannels);
        s.channels.assign(kInitialChannels, {});
        // Clips checked while the device was closed are loaded again for real.
        s.clips.clear();
        s.open = true;
    }
    ~AudioSystem() override {
        auto& s = State();
        if (--s.users > 0) return;
        if (s.open) {
            Mix_HaltChannel(-1);
            FreeClips();
            Mix_CloseAudio();
            s.open = false;
        } else {
            FreeClips();
        }
        s.channels.clear();
        if (s.subsystemStarted) {
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            s.subsystemStarted = false;
        }
        if (s.forcedDummy) {
            SDL_ResetHint(SDL_HINT_AUDIODRIVER);
            s.forcedDummy = false;
        }
    }
    const char* name() const override { return "audio"; }
    // Sound holds while the app is in the background, and its clock with it.
    void OnInputStep() override {
        auto& s = State();
        bool paused = Application::isPaused();
        if (paused != paused_ && s.open) {
            if (paused) {
                Mix_Pause(-1);
                Mix_PauseMusic();
            } else {
                Mix_Resume(-1);
                Mix_ResumeMusic();
            }
        }
        paused_ = paused;
        if (!paused && World::HasCurrent()) s.clock += World::Current().unscaledDeltaTime;
    }

  private:
    bool paused_ = false;
};

[[maybe_unused]] const bool kAudioRegistered =
    (World::RegisterSystemFactory(
         SystemOrder::Audio,
         [](World&) -> std::unique_ptr<EngineSystem> { return std::make_unique<AudioSystem>(); }),
     true);

}  // namespace

// --- AudioClip in scene data: the resource path as a string ---

const FieldCodec& FieldCodecOf<AudioClip>::Get() {
    static const FieldCodec codec{
        "audio-clip",
        [](void* field, const JsonNode& v, LoadContext& ctx, std::string& error) {
            auto* clip = static_cast<AudioClip*>(field);
            if (JsonIsNull(v)) {
                clip->path.clear();
                return true;
            }
            std::string path;
            if (!FieldCodecOf<std::string>::Get().read(&path, v, ctx, error)) return false;
            if (!path.empty() && !Resources::IsValidPath(path)) {
                error = "invalid clip path \"" + path + "\"";
                return false;
            }
            clip->path = std::move(path);
            // Decoded when its scene or template loads, never on the frame it first plays.
            if (!clip->path.empty()) Audio::Preload(*clip);
            return true;
        },
        [](const void* field, JsonNode& out) {
            auto* clip = static_cast<const AudioClip*>(field);
            if (clip->empty())
                JsonWriteNull(out);
            else
                JsonWriteString(out, clip->path);
        }};
    return codec;
}

// --- AudioSource ---

SUNRISE_DEFINE_TYPE(AudioSource, Component,
                    .Field("clip", &AudioSource::clip)
                        .Field("loop", &AudioSource::loop)
                        .Field("volume", &AudioSource::volume)
                        .Field("playOnAwake", &AudioSource::playOnAwake)
                        .Method("Play", &AudioSource::Play)
                        .Method("Stop", &AudioSource::Stop))

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::Update() {
    if (volume == appliedVolume_ || playToken_ == 0) return;
    appliedVolume_ = volume;
    auto& s = State();
    if (s.open && channel_ == kMusicChannel && s.musicToken == playToken_) {
        s.musicBase = volume;
        Mix_VolumeMusic(MixVolume(volume));
    } else if (s.open && channel_ >= 0 && channel_ < static_cast<int>(s.channels.size()) &&
               s.channels[channel_].token == playToken_) {
        s.channels[channel_].baseVolume = volume;
        Mix_Volume(channel_, MixVolume(volume));
    }
}

// A source that goes away takes its own clip with it; only an actual cut is recorded.
void AudioSource::OnDisable() {
    if (isPlaying())
        Stop();
    else
        Halt();
}
void AudioSource::OnDestroy() { OnDisable(); }

void AudioSource::Play() {
    auto& s = State();
    // Restarting replaces the previous play of this source, even if the new clip is empty.
    Halt();
    if (clip.empty()) return;
    const ClipData& data = LoadClip(clip.path);
    if (!data.ok) return;
    playToken_ = s.nextToken++;
    // Reuse this source's channel when it is still ours, so a restart keeps its place.
    int want =
        channel_ >= 0 && channel_ < static_cast<int>(s.channels.size()) && !Mix_Playing(channel_)
            ? channel_
            : -1;
    channel_ = StartChannel(data, s.open ? want : -1, loop, volume, playToken_);
    startedAt_ = s.clock;
    clipSeconds_ = data.seconds;
    appliedVolume_ = volume;
    Record(Audio::Event::Kind::Play, clip.path, *this, loop, volume);
}

void AudioSource::Halt() {
    auto& s = State();
    if (playToken_ != 0 && s.open && channel_ == kMusicChannel && s.musicToken == playToken_) {
        Mix_HaltMusic();
        s.musicToken = 0;
    } else if (playToken_ != 0 && s.open && channel_ >= 0 &&
               channel_ < static_cast<int>(s.channels.size()) &&
               s.channels[channel_].token == playToken_) {
        Mix_HaltChannel(channel_);
        s.channels[channel_].token = 0;
    }
    playToken_ = 0;
}

void AudioSource::Stop() {
    std::string was = isPlaying() ? clip.path : std::string();
    Halt();
    Record(Audio::Event::Kind::Stop, was, *this, loop, volume);
}

void AudioSource::PlayOneShot(const AudioClip& c, float volumeScale) {
    if (c.empty()) return;
    const ClipData& data = LoadClip(c.path);
    if (!data.ok) return;
    auto& s = State();
    float v = volume * Mathf::Clamp01(volumeScale);
    StartChannel(data, -1, false, v, s.nextToken++);
    Record(Audio::Event::Kind::OneShot, c.path, *this, false, v);
}

bool AudioSource::isPlaying() const {
    if (playToken_ == 0) return false;
    auto& s = State();
    if (s.open && channel_ == kMusicChannel) {
        if (s.musicToken != playToken_) return false;  // another source took the stream
    } else if (s.open && (channel_ < 0 || channel_ >= static_cast<int>(s.channels.size()) ||
                          s.channels[channel_].token != playToken_)) {
        return false;
    }
    // Judged on frame time rather than the mixer's thread, so headless runs are repeatable.
    return loop || s.clock - startedAt_ < clipSeconds_;
}

// --- Listener and the test hooks ---

float AudioListener::volume() { return State().master; }

void AudioListener::SetVolume(float volume) {
    auto& s = State();
    s.master = Mathf::Clamp01(volume);
    if (!s.open) return;
    for (size_t i = 0; i < s.channels.size(); ++i)
        Mix_Volume(static_cast<int>(i), MixVolume(s.channels[i].baseVolume));
    if (s.musicToken) Mix_VolumeMusic(MixVolume(s.musicBase));
}

const std::vector<Audio::Event>& Audio::Events() { return State().events; }
void Audio::ClearEvents() { State().events.clear(); }

int Audio::CountPlays(const std::string& clipPath) {
    return static_cast<int>(std::count_if(
        State().events.begin(), State().events.end(),
        [&](const Event& e) { return e.kind != Event::Kind::Stop && e.clip == clipPath; }));
}

bool Audio::DeviceOpen() { return State().open; }

float Audio::ChannelVolume(const AudioSource& source) {
    auto& s = State();
    if (!source.isPlaying()) return 0;
    int ch = source.channel_;
    if (!s.open)
        return static_cast<float>(MixVolume(source.appliedVolume_)) /
               MIX_MAX_VOLUME;  // what it would apply
    if (ch == kMusicChannel) return static_cast<float>(Mix_VolumeMusic(-1)) / MIX_MAX_VOLUME;
    if (ch < 0 || ch >= static_cast<int>(s.channels.size())) return 0;
    return static_cast<float>(Mix_Volume(ch, -1)) / MIX_MAX_VOLUME;
}

bool Audio::IsLoaded(const AudioClip& clip) { return State().clips.count(clip.path) > 0; }

bool Audio::Streams(const AudioClip& clip) {
    auto it = State().clips.find(clip.path);
    return it != State().clips.end() && it->second.music != nullptr;
}

void Audio::Preload(const AudioClip& clip) {
    if (!clip.empty() && Resources::IsValidPath(clip.path)) LoadClip(clip.path);
}

float Audio::ClipLength(const AudioClip& clip) {
    if (clip.empty()) return 0;
    return static_cast<float>(LoadClip(clip.path).seconds);
}

bool Audio::ClipLoads(const AudioClip& clip) { return !clip.empty() && LoadClip(clip.path).ok; }
