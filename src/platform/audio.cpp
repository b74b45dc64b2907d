// Audio on SDL_mixer: the mixer device (opened by an engine system), the clip cache, the
// channels of audio sources, the master volume and the record of requests for tests.
#include "platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "platform/app.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/world.h"

namespace {

struct ClipData {
    bool ok = false;
    Mix_Chunk* chunk = nullptr;  // null while the device is closed
    double seconds = 0;
};

struct ChannelInfo {
    unsigned long long token = 0;  // the play that owns the channel now
    float baseVolume = 1;          // before the master volume
};

// Process-wide audio state. The device lives as long as the audio system of the world;
// the master volume and the event record outlive worlds, like the listener of the app.
struct AudioState {
    bool open = false;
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
constexpr int kMaxChannels = 256;

long CurrentFrame() { return World::HasCurrent() ? World::Current().frameCount : 0; }

int MixVolume(float base) {
    float v = Mathf::Clamp01(base) * Mathf::Clamp01(State().master);
    return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

void FreeClips() {
    for (auto& [path, data] : State().clips)
        if (data.chunk) Mix_FreeChunk(data.chunk);
    State().clips.clear();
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
    } else if (s.open) {
        data.chunk = Mix_LoadWAV(file.c_str());
        if (!data.chunk) {
            Log::Error("Audio: cannot load clip \"" + path + "\": " + Mix_GetError());
        } else {
            data.ok = true;
            data.seconds = static_cast<double>(data.chunk->alen) / (s.sampleRate * s.bytesPerFrame);
        }
    } else if (file.size() > 4 && file.compare(file.size() - 4, 4, ".wav") == 0) {
        // No device: still check the file, so a broken clip is reported the same way.
        SDL_AudioSpec wavFormat;
        Uint8* buf = nullptr;
        Uint32 len = 0;
        if (SDL_LoadWAV(file.c_str(), &wavFormat, &buf, &len)) {
            int frameBytes = wavFormat.channels * (SDL_AUDIO_BITSIZE(wavFormat.format) / 8);
            data.ok = true;
            data.seconds = frameBytes > 0 && wavFormat.freq > 0 ? static_cast<double>(len) / (frameBytes * wavFormat.freq) : 0;
            SDL_FreeWAV(buf);
        } else {
            Log::Error("Audio: cannot load clip \"" + path + "\": " + SDL_GetError());
        }
    } else {
        data.ok = true;  // an OGG file we cannot decode without a device; its length stays unknown
    }
    return s.clips.emplace(path, data).first->second;
}

// Starts `data` on a free channel (or `channel` when it is >= 0); returns the channel used
// or -1. Grows the channel pool when every channel is busy.
int StartChannel(const ClipData& data, int channel, bool loop, float baseVolume, unsigned long long token) {
    auto& s = State();
    if (!s.open || !data.chunk) return -1;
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

void Record(Audio::Event::Kind kind, const std::string& clip, const Component& source, bool loop, float volume) {
    auto& s = State();
    // A long session must not grow the record without end: keep the most recent part.
    if (s.events.size() >= Audio::kEventsKept) s.events.erase(s.events.begin(), s.events.begin() + Audio::kEventsKept / 2);
    s.events.push_back({kind, clip, source.gameObject() ? source.gameObject()->name : std::string(), loop,
                        volume, s.master, CurrentFrame()});
}

// Opens the mixer for the world's lifetime and keeps the clock of frame time.
class AudioSystem : public EngineSystem {
public:
    AudioSystem() {
        auto& s = State();
        s.clock = 0;
        if (s.users++ > 0) return;  // the device of the world before is still open
        // Headless runs never reach a real device, whatever the environment asks for.
        if (Application::headless()) {
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
            s.forcedDummy = true;
        }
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
            if (paused) Mix_Pause(-1);
            else Mix_Resume(-1);
        }
        paused_ = paused;
        if (!paused && World::HasCurrent()) s.clock += World::Current().unscaledDeltaTime;
    }

private:
    bool paused_ = false;
};

[[maybe_unused]] const bool kAudioRegistered = (World::RegisterSystemFactory(
    SystemOrder::Audio, [](World&) -> std::unique_ptr<EngineSystem> { return std::make_unique<AudioSystem>(); }), true);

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
            return true;
        },
        [](const void* field, JsonNode& out) {
            auto* clip = static_cast<const AudioClip*>(field);
            if (clip->empty()) JsonWriteNull(out);
            else JsonWriteString(out, clip->path);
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
    if (s.open && channel_ >= 0 && channel_ < static_cast<int>(s.channels.size()) &&
        s.channels[channel_].token == playToken_) {
        s.channels[channel_].baseVolume = volume;
        Mix_Volume(channel_, MixVolume(volume));
    }
}

// A source that goes away takes its own clip with it; only an actual cut is recorded.
void AudioSource::OnDisable() {
    if (isPlaying()) Stop();
    else Halt();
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
    int want = channel_ >= 0 && channel_ < static_cast<int>(s.channels.size()) && !Mix_Playing(channel_) ? channel_ : -1;
    channel_ = StartChannel(data, s.open ? want : -1, loop, volume, playToken_);
    startedAt_ = s.clock;
    clipSeconds_ = data.seconds;
    appliedVolume_ = volume;
    Record(Audio::Event::Kind::Play, clip.path, *this, loop, volume);
}

void AudioSource::Halt() {
    auto& s = State();
    if (playToken_ != 0 && s.open && channel_ >= 0 && channel_ < static_cast<int>(s.channels.size()) &&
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
    if (s.open && (channel_ < 0 || channel_ >= static_cast<int>(s.channels.size()) ||
                   s.channels[channel_].token != playToken_))
        return false;
    // Judged on frame time rather than the mixer's thread, so headless runs are repeatable.
    return loop || s.clock - startedAt_ < clipSeconds_;
}

// --- Listener and the test hooks ---

float AudioListener::volume() { return State().master; }

void AudioListener::SetVolume(float volume) {
    auto& s = State();
    s.master = Mathf::Clamp01(volume);
    if (!s.open) return;
    for (size_t i = 0; i < s.channels.size(); ++i) Mix_Volume(static_cast<int>(i), MixVolume(s.channels[i].baseVolume));
}

const std::vector<Audio::Event>& Audio::Events() { return State().events; }
void Audio::ClearEvents() { State().events.clear(); }

int Audio::CountPlays(const std::string& clipPath) {
    return static_cast<int>(std::count_if(State().events.begin(), State().events.end(), [&](const Event& e) {
        return e.kind != Event::Kind::Stop && e.clip == clipPath;
    }));
}

bool Audio::DeviceOpen() { return State().open; }

float Audio::ChannelVolume(const AudioSource& source) {
    auto& s = State();
    int ch = source.channel_;
    if (!s.open || !source.isPlaying() || ch < 0 || ch >= static_cast<int>(s.channels.size())) return 0;
    return static_cast<float>(Mix_Volume(ch, -1)) / MIX_MAX_VOLUME;
}

float Audio::ClipLength(const AudioClip& clip) {
    if (clip.empty()) return 0;
    return static_cast<float>(LoadClip(clip.path).seconds);
}

bool Audio::ClipLoads(const AudioClip& clip) { return !clip.empty() && LoadClip(clip.path).ok; }
