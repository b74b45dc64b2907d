// Sound and vibration in the stage scene, driven by input replays as a player drives it:
// the clips the audio layer was asked for, the master volume, and the vibrator requests.
#include <algorithm>
#include <string>

#include "platform/audio/audio.h"
#include "platform/core/replay.h"
#include "platform/device/android_bridge.h"
#include "platform/render/camera.h"
#include "scenarios/stage_fixture.h"

namespace {
using K = Audio::Event::Kind;

Vector2 WorldToScreen(Vector2 w) {
    Vector3 s = Camera::main()->WorldToScreenPoint({w.x, w.y, 0});
    return {s.x, s.y};
}

class SoundAndVibration : public StageScenario {
  protected:
    // Runs `frames` frames, applying the replay's events of each frame before it, as the
    // executable's --replay does.
    void Play(const std::string& replayJson, long frames) {
        std::string error;
        auto replay = Replay::Parse(replayJson, error);
        ASSERT_TRUE(replay) << error;
        for (long f = 1; f <= frames; ++f) {
            for (const ReplayEvent* e : replay->EventsAt(world->frameCount + 1))
                ApplyReplayEvent(*e, WorldToScreen);
            Step(1);
        }
    }
    std::vector<Audio::Event> Of(const std::string& source) const {
        std::vector<Audio::Event> out;
        for (const auto& e : Audio::Events())
            if (e.source == source) out.push_back(e);
        return out;
    }
};

const char* kStartThenMute = R"([
  {"frame": 20, "type": "click", "target": "Canvas/StartPanel/Card/StartButton"},
  {"frame": 150, "type": "click", "target": "Canvas/HUD/SoundButton"}])";

TEST_F(SoundAndVibration, AReplayedStagePlaysTheWindTheFirstJumpAndGoesSilentOnMute) {
    Load();
    Play(kStartThenMute, 240);
    EXPECT_FALSE(Log::Contains("cannot click")) << Log::Recent().back();

    // The wind track restarted from its beginning when the stage started, and loops on.
    auto music = Of("BGMManager");
    ASSERT_FALSE(music.empty());
    auto firstPlay =
        std::find_if(music.begin(), music.end(), [](auto& e) { return e.kind == K::Play; });
    ASSERT_NE(firstPlay, music.end());
    EXPECT_EQ(firstPlay->clip, "Sounds/windBGM");
    EXPECT_TRUE(firstPlay->loop);
    EXPECT_EQ(firstPlay->frame, 1);
    EXPECT_TRUE(FindObjectOfType<BGMManager>()->audioSource->isPlaying());
    EXPECT_EQ(Audio::CountPlays("Sounds/windBGM"), 1);

    // The first jump's bounce, once, on the sound-effect player, after the start click.
    auto effects = Of("SeManager");
    ASSERT_EQ(Audio::CountPlays("Sounds/bounce1"), 1);
    auto jump = std::find_if(effects.begin(), effects.end(),
                             [](auto& e) { return e.clip == "Sounds/bounce1"; });
    ASSERT_NE(jump, effects.end());
    EXPECT_EQ(jump->kind, K::OneShot);
    EXPECT_GE(jump->frame, 20);
    EXPECT_FLOAT_EQ(jump->masterVolume, 1.0f);

    // The sound button at frame 150: stored off, everything silent from then on.
    EXPECT_FLOAT_EQ(Settings::GetFloat("Volume", -1), 0.0f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);
    EXPECT_EQ(Audio::ChannelVolume(*FindObjectOfType<BGMManager>()->audioSource), 0.0f);
    EXPECT_TRUE(Shown("Canvas/HUD/SoundButton/OffIcon"));
    AudioListener::SetVolume(1.0f);
}

TEST_F(SoundAndVibration, AStageWithVibrationOffMakesNoVibratorRequest) {
    struct Case {
        const char* name;
        bool pressVibrationButton;  // the button switches the first-start default (on) off
        bool expectVibration;
    } cases[] = {{"vibration on", false, true}, {"vibration off", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings::DeleteAll();
        Load();
        AndroidBridge::ClearCalls();
        std::string replay =
            std::string("[") +
            (c.pressVibrationButton
                 ? R"({"frame": 5, "type": "click", "target": "Canvas/HUD/VibrationButton"},)"
                 : "") +
            R"({"frame": 20, "type": "click", "target": "Canvas/StartPanel/Card/StartButton"}])";
        Play(replay, 150);  // the first jump lands the sun back on its ledge
        EXPECT_EQ(Settings::GetInt("Vibration", -1), c.expectVibration ? 1 : 0);
        if (c.expectVibration) {
            ASSERT_FALSE(AndroidBridge::Vibrations().empty());
            EXPECT_EQ(AndroidBridge::Vibrations().front(), 30);
            EXPECT_EQ(AndroidBridge::LiveHandles(), 0);
        } else {
            EXPECT_TRUE(AndroidBridge::Calls().empty());
        }
        world.reset();
    }
}

}  // namespace
