// Engine audio on the dummy driver: clips from scene data, play/stop/one-shot, looping,
// the master volume, bad clips, and carrying on without any device.
#include "platform/audio/audio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/app.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "support/temp_assets.h"

namespace {

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetDestination("");
        Log::ClearRecent();
        std::filesystem::create_directories(assets.root() + "/Sounds");
        // A real generated clip (0.34 s) and one file that only pretends to be a WAV.
        std::filesystem::copy_file(std::string(SUNRISE_ASSET_DIR) + "/Sounds/bounce1.wav",
                                   assets.root() + "/Sounds/beep.wav");
        assets.Write("Sounds/broken.wav", "RIFF\x10\0\0\0WAVEnot really a sound");
        assets.Write("Scenes/Jukebox.json", R"({"objects":[
            {"name":"Jukebox","components":[{"type":"AudioSource","clip":"Sounds/beep","loop":true,
             "volume":0.5,"playOnAwake":true}]},
            {"name":"Quiet","components":[{"type":"AudioSource"}]}]})");
        world = std::make_unique<World>(assets.root());
        Audio::ClearEvents();
        AudioListener::SetVolume(1.0f);
    }
    void TearDown() override {
        Application::SetPaused(false);
        world.reset();
        AudioListener::SetVolume(1.0f);
    }
    AudioSource* MakeSource(const std::string& name) {
        return CreateGameObject(name)->AddComponent<AudioSource>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Frame(0.02f);
    }

    TempAssets assets;
    std::unique_ptr<World> world;
};

TEST_F(AudioTest, OpensTheDummyDeviceAndReadsClipLengths) {
    EXPECT_TRUE(Audio::DeviceOpen());
    EXPECT_NEAR(Audio::ClipLength(AudioClip("Sounds/beep")), 0.34f, 0.005f);
    EXPECT_TRUE(Audio::ClipLoads(AudioClip("Sounds/beep")));
}

TEST_F(AudioTest, SceneDataSetsTheSourceAndPlayOnAwakeStartsIt) {
    ASSERT_TRUE(world->LoadSceneNow("Jukebox"));
    auto* box = FindObject("Jukebox")->GetComponent<AudioSource>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->clip.path, "Sounds/beep");
    EXPECT_TRUE(box->isPlaying());
    ASSERT_EQ(Audio::Events().size(), 1u);
    const auto& e = Audio::Events()[0];
    EXPECT_EQ(e.kind, Audio::Event::Kind::Play);
    EXPECT_EQ(e.clip, "Sounds/beep");
    EXPECT_EQ(e.source, "Jukebox");
    EXPECT_TRUE(e.loop);
    EXPECT_FLOAT_EQ(e.volume, 0.5f);
    // A looping clip keeps playing well past its length.
    Frames(50);
    EXPECT_TRUE(box->isPlaying());
    // The source without a clip plays nothing and records nothing.
    FindObject("Quiet")->GetComponent<AudioSource>()->Play();
    EXPECT_EQ(Audio::Events().size(), 1u);
}

TEST_F(AudioTest, AClipOutsideTheAssetRootFailsTheLoadNamingTheFile) {
    assets.Write(
        "Scenes/Bad.json",
        R"({"objects":[{"name":"X","components":[{"type":"AudioSource","clip":"../secret"}]}]})");
    EXPECT_FALSE(world->LoadSceneNow("Bad"));
    EXPECT_TRUE(Log::Contains("Bad.json"));
    EXPECT_TRUE(Log::Contains("invalid clip path"));
}

TEST_F(AudioTest, NonLoopingClipEndsAfterItsLengthInFrameTime) {
    auto* src = MakeSource("Player");
    src->clip = AudioClip("Sounds/beep");
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    Frames(15);  // 0.30 s
    EXPECT_TRUE(src->isPlaying());
    Frames(3);  // 0.36 s
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioTest, SoundHoldsWhileTheAppIsPaused) {
    auto* src = MakeSource("Player");
    src->clip = AudioClip("Sounds/beep");
    src->Play();
    Frames(5);
    Application::SetPaused(true);
    Frames(50);
    EXPECT_TRUE(src->isPlaying());
    Application::SetPaused(false);
    Frames(10);  // 0.30 s played in all
    EXPECT_TRUE(src->isPlaying());
    Frames(3);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioTest, OneShotsOverlapAndStopCutsOnlyTheOwnClip) {
    auto* src = MakeSource("Channel");
    src->clip = AudioClip("Sounds/beep");
    src->loop = true;
    src->Play();
    src->PlayOneShot(AudioClip("Sounds/beep"), 0.5f);
    src->PlayOneShot(AudioClip("Sounds/beep"));
    EXPECT_TRUE(src->isPlaying());  // one-shots do not replace the channel's own clip
    src->Stop();
    EXPECT_FALSE(src->isPlaying());

    using K = Audio::Event::Kind;
    const auto& ev = Audio::Events();
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_EQ(ev[0].kind, K::Play);
    EXPECT_EQ(ev[1].kind, K::OneShot);
    EXPECT_FLOAT_EQ(ev[1].volume, 0.5f);
    EXPECT_FALSE(ev[1].loop);
    EXPECT_EQ(ev[2].kind, K::OneShot);
    EXPECT_EQ(ev[3].kind, K::Stop);
    EXPECT_EQ(ev[3].clip, "Sounds/beep");
    EXPECT_EQ(Audio::CountPlays("Sounds/beep"), 3);
}

TEST_F(AudioTest, PlayRestartsAndDestroyingTheSourceSilencesIt) {
    auto* src = MakeSource("Restarter");
    src->clip = AudioClip("Sounds/beep");
    src->Play();
    Frames(10);
    src->Play();  // from the beginning again
    Frames(10);   // 0.2 s after the restart, 0.4 s after the first start
    EXPECT_TRUE(src->isPlaying());
    Destroy(src->gameObject());
    Frames(1);
    ASSERT_FALSE(Audio::Events().empty());
    EXPECT_EQ(Audio::Events().back().kind, Audio::Event::Kind::Stop);
    EXPECT_EQ(Audio::Events().back().source, "Restarter");
}

TEST_F(AudioTest, BadOrMissingClipsGiveOneErrorLineAndPlayNothing) {
    struct Case {
        const char* path;
        const char* says;
    } cases[] = {{"Sounds/nothing", "not found"}, {"Sounds/broken", "cannot load"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Log::ClearRecent();
        auto* src = MakeSource("S");
        src->clip = AudioClip(c.path);
        src->Play();
        src->PlayOneShot(AudioClip(c.path));
        src->Play();
        EXPECT_FALSE(src->isPlaying());
        ASSERT_EQ(Log::Recent().size(), 1u);
        EXPECT_NE(Log::Recent()[0].find(c.says), std::string::npos) << Log::Recent()[0];
        EXPECT_NE(Log::Recent()[0].find(c.path), std::string::npos);
    }
    EXPECT_TRUE(Audio::Events().empty());
}

TEST_F(AudioTest, TheMixerFollowsTheSourceAndMasterVolumes) {
    auto* src = MakeSource("Music");
    src->clip = AudioClip("Sounds/beep");
    src->loop = true;
    src->volume = 0.8f;
    src->Play();
    EXPECT_NEAR(Audio::ChannelVolume(*src), 0.8f, 0.01f);
    AudioListener::SetVolume(0.5f);  // applies to what is already playing
    EXPECT_NEAR(Audio::ChannelVolume(*src), 0.4f, 0.01f);
    src->volume = 0.2f;
    Frames(1);
    EXPECT_NEAR(Audio::ChannelVolume(*src), 0.1f, 0.01f);
    AudioListener::SetVolume(0.0f);
    EXPECT_EQ(Audio::ChannelVolume(*src), 0.0f);
    AudioListener::SetVolume(1.0f);
    EXPECT_NEAR(Audio::ChannelVolume(*src), 0.2f, 0.01f);
}

TEST_F(AudioTest, ClipsLoadWithTheirSceneAndLongOnesStream) {
    ASSERT_TRUE(world->LoadSceneNow("Jukebox"));
    auto* box = FindObject("Jukebox")->GetComponent<AudioSource>();
    EXPECT_TRUE(Audio::IsLoaded(box->clip));  // decoded at load, not on its first play
    EXPECT_FALSE(Audio::Streams(box->clip));

    // The wind loop (8 s) streams from its file, and still follows the volumes.
    std::filesystem::copy_file(std::string(SUNRISE_ASSET_DIR) + "/Sounds/windBGM.wav",
                               assets.root() + "/Sounds/windBGM.wav");
    auto* wind = MakeSource("Wind");
    wind->clip = AudioClip("Sounds/windBGM");
    wind->loop = true;
    wind->volume = 0.6f;
    wind->Play();
    EXPECT_TRUE(Audio::Streams(wind->clip));
    EXPECT_TRUE(wind->isPlaying());
    EXPECT_NEAR(Audio::ChannelVolume(*wind), 0.6f, 0.01f);
    AudioListener::SetVolume(0.5f);
    EXPECT_NEAR(Audio::ChannelVolume(*wind), 0.3f, 0.01f);
    // One stream at a time: a second long loop takes it over.
    auto* other = MakeSource("Wind2");
    other->clip = wind->clip;
    other->loop = true;
    other->Play();
    EXPECT_FALSE(wind->isPlaying());
    EXPECT_TRUE(other->isPlaying());
    other->Stop();
    EXPECT_FALSE(other->isPlaying());
}

TEST_F(AudioTest, TheRecordStaysBoundedInALongSession) {
    auto* src = MakeSource("Busy");
    for (std::size_t i = 0; i < Audio::kEventsKept + 10; ++i)
        src->PlayOneShot(AudioClip("Sounds/beep"));
    src->Stop();
    EXPECT_LE(Audio::Events().size(), Audio::kEventsKept);
    EXPECT_GE(Audio::Events().size(), Audio::kEventsKept / 2);
    EXPECT_EQ(Audio::Events().back().kind,
              Audio::Event::Kind::Stop);  // newest kept, oldest dropped
}

TEST_F(AudioTest, MasterVolumeIsClampedRecordedAndOutlivesTheWorld) {
    AudioListener::SetVolume(1.7f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    AudioListener::SetVolume(-2.0f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);
    auto* src = MakeSource("Muted");
    src->PlayOneShot(AudioClip("Sounds/beep"));
    ASSERT_EQ(Audio::Events().size(), 1u);
    EXPECT_FLOAT_EQ(Audio::Events()[0].masterVolume, 0.0f);

    AudioListener::SetVolume(0.25f);
    world = std::make_unique<World>(assets.root());  // a fresh world keeps the listener's volume
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.25f);
}

TEST_F(AudioTest, HeadlessRunsOpenNoDeviceButKeepTheRecordAndClipLengths) {
    world.reset();
    const char* old = std::getenv("SDL_AUDIODRIVER");
    std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Application::SetHeadless(true);
    world = std::make_unique<World>(assets.root());
    EXPECT_FALSE(Audio::DeviceOpen());
    Log::ClearRecent();
    auto* src = MakeSource("Headless");
    src->clip = AudioClip("Sounds/beep");
    src->volume = 0.5f;
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(Audio::ClipLength(src->clip), 0.34f, 0.005f);  // from the file's header
    EXPECT_NEAR(Audio::ChannelVolume(*src), 0.5f, 0.01f);
    ASSERT_EQ(Audio::Events().size(), 1u);
    EXPECT_EQ(Audio::Events()[0].kind, Audio::Event::Kind::Play);
    Frames(20);  // 0.4 s of frame time
    EXPECT_FALSE(src->isPlaying());
    EXPECT_TRUE(Log::Recent().empty());
    world.reset();
    Application::SetHeadless(false);
    if (old)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

TEST_F(AudioTest, WithoutAnyDeviceTheGameCarriesOnSilently) {
    world.reset();
    const char* old = std::getenv("SDL_AUDIODRIVER");
    std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Log::ClearRecent();
    world = std::make_unique<World>(assets.root());
    EXPECT_FALSE(Audio::DeviceOpen());
    EXPECT_TRUE(Log::Contains("no audio device"));

    auto* src = MakeSource("Silent");
    src->clip = AudioClip("Sounds/beep");
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    ASSERT_EQ(Audio::Events().size(), 1u);
    EXPECT_NEAR(Audio::ClipLength(src->clip), 0.34f, 0.005f);
    Frames(20);
    EXPECT_FALSE(src->isPlaying());

    world.reset();
    if (old)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
