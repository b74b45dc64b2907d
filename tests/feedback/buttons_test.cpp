// The sound and vibration buttons against the stored settings, the master volume and the
// device's vibration support; and the vibrator requests over the Android bridge.
#include "feedback/SoundController.h"
#include "feedback/VibrateScript.h"
#include "feedback/VibrationController.h"
#include "feedback_fixture.h"

namespace {

class Buttons : public FeedbackTest {
  protected:
    // A button object with its off icon, started by one frame as the stage scene does.
    template <class Controller>
    Controller* MakeButton(Ref<GameObject> Controller::*iconField) {
        GameObject* button = CreateGameObject("Button");
        icon = CreateGameObject("OffIcon", &button->transform());
        auto* c = button->AddComponent<Controller>();
        c->*iconField = icon;
        Frames(1);
        return c;
    }
    bool IconShown() const { return icon->activeSelf(); }
    GameObject* icon = nullptr;
};

TEST_F(Buttons, SoundFromAMissingKeyStartsOnAndTogglesOffAndBack) {
    ASSERT_FALSE(Settings::HasKey("Volume"));
    auto* sound = MakeButton<SoundController>(&SoundController::soundOffIcon);
    EXPECT_FALSE(IconShown());
    EXPECT_FLOAT_EQ(Settings::GetFloat("Volume", -1), 1.0f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);

    auto* music = CreateGameObject("Music")->AddComponent<AudioSource>();
    music->clip = AudioClip("Sounds/windBGM");
    music->loop = true;
    music->Play();
    ASSERT_GT(Audio::ChannelVolume(*music), 0.9f);

    sound->ChangeVolume();
    EXPECT_TRUE(IconShown());
    EXPECT_FLOAT_EQ(Settings::GetFloat("Volume", -1), 0.0f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);
    // Everything is silenced: the music already playing, and a sound played now.
    EXPECT_EQ(Audio::ChannelVolume(*music), 0.0f);
    CreateGameObject("Probe")->AddComponent<AudioSource>()->PlayOneShot(AudioClip("Sounds/button"));
    ASSERT_FALSE(Audio::Events().empty());
    EXPECT_FLOAT_EQ(Audio::Events().back().masterVolume, 0.0f);

    sound->ChangeVolume();
    EXPECT_FALSE(IconShown());
    EXPECT_FLOAT_EQ(Settings::GetFloat("Volume", -1), 1.0f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    EXPECT_GT(Audio::ChannelVolume(*music), 0.9f);
}

TEST_F(Buttons, StoredVolumeSetsTheIconAndTheMasterVolumeAsStored) {
    struct Case {
        float stored;
        bool iconShown;
        float afterPress;
    } cases[] = {{1.0f, false, 0.0f}, {0.0f, true, 1.0f}, {0.5f, true, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Settings::SetFloat("Volume", c.stored);
        auto* sound = MakeButton<SoundController>(&SoundController::soundOffIcon);
        EXPECT_EQ(IconShown(), c.iconShown);
        // A value other than 0 and 1 counts as off, yet is applied unchanged.
        EXPECT_FLOAT_EQ(AudioListener::volume(), c.stored);
        EXPECT_FLOAT_EQ(Settings::GetFloat("Volume", -1), c.stored);
        sound->ChangeVolume();
        EXPECT_FLOAT_EQ(Settings::GetFloat("Volume", -1), c.afterPress);
        EXPECT_FLOAT_EQ(AudioListener::volume(), c.afterPress);
        EXPECT_EQ(IconShown(), c.afterPress != 1.0f);
        Destroy(sound->gameObject());
        Frames(1);
    }
}

TEST_F(Buttons, VibrationFirstStartFollowsTheDeviceSupport) {
    struct Case {
        bool supported;
        int stored;
        bool iconShown;
    } cases[] = {{true, 1, false}, {false, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.supported);
        Settings::DeleteAll();
        Device::SetSupportsVibration(c.supported);
        auto* vib = MakeButton<VibrationController>(&VibrationController::vibrationOffIcon);
        EXPECT_EQ(Settings::GetInt("Vibration", -1), c.stored);
        EXPECT_EQ(IconShown(), c.iconShown);
        // Without support, a press changes nothing.
        vib->ChangeVibration();
        if (!c.supported) {
            EXPECT_EQ(Settings::GetInt("Vibration", -1), 0);
            EXPECT_TRUE(IconShown());
        }
        Destroy(vib->gameObject());
        Frames(1);
    }
}

TEST_F(Buttons, VibrationForcedOffOnADeviceThatCannotVibrateEvenIfStoredOn) {
    Settings::SetInt("Vibration", 1);
    Device::SetSupportsVibration(false);
    MakeButton<VibrationController>(&VibrationController::vibrationOffIcon);
    EXPECT_EQ(Settings::GetInt("Vibration", -1), 0);
    EXPECT_TRUE(IconShown());
}

TEST_F(Buttons, TogglingVibrationTwiceReturnsToTheFirstState) {
    auto* vib = MakeButton<VibrationController>(&VibrationController::vibrationOffIcon);
    ASSERT_EQ(Settings::GetInt("Vibration", -1), 1);
    vib->ChangeVibration();
    EXPECT_EQ(Settings::GetInt("Vibration", -1), 0);
    EXPECT_TRUE(IconShown());
    vib->ChangeVibration();
    EXPECT_EQ(Settings::GetInt("Vibration", -1), 1);
    EXPECT_FALSE(IconShown());
    // The buttons never ask the vibrator for anything themselves.
    EXPECT_TRUE(AndroidBridge::Calls().empty());
}

TEST_F(Buttons, AStoredSettingSurvivesReopeningTheStore) {
    auto* vib = MakeButton<VibrationController>(&VibrationController::vibrationOffIcon);
    vib->ChangeVibration();
    auto* sound = MakeButton<SoundController>(&SoundController::soundOffIcon);
    sound->ChangeVolume();
    Settings::Close();
    ASSERT_TRUE(Settings::Open(data.path()));
    EXPECT_EQ(Settings::GetInt("Vibration", -1), 0);
    EXPECT_FLOAT_EQ(Settings::GetFloat("Volume", -1), 0.0f);
}

TEST(VibrateScriptBridge, EachCallTakesAndReleasesItsHandlesInOrder) {
    AndroidBridge::ClearCalls();
    VibrateScript::Vibrate(30);
    VibrateScript::Vibrate(30);
    const auto& calls = AndroidBridge::Calls();
    ASSERT_EQ(calls.size(), 14u);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const AndroidBridge::Call* c = &calls[round * 7];
        EXPECT_EQ(c[0].op, "FindClass");
        EXPECT_EQ(c[0].name, AndroidBridge::kPlayerClass);
        EXPECT_EQ(c[1].op, "GetStaticObjectField");
        EXPECT_EQ(c[1].target, c[0].result);
        EXPECT_EQ(c[1].name, "currentActivity");
        EXPECT_EQ(c[2].op, "CallObjectMethod");
        EXPECT_EQ(c[2].target, c[1].result);
        EXPECT_EQ(c[2].name, "getSystemService");
        EXPECT_EQ(c[2].arg, "vibrator");
        EXPECT_EQ(c[3].op, "CallVoidMethod");
        EXPECT_EQ(c[3].target, c[2].result);
        EXPECT_EQ(c[3].name, "vibrate");
        EXPECT_EQ(c[3].arg, "30");
        // Released vibrator first, then the activity, then the class.
        EXPECT_EQ(c[4].op, "Release");
        EXPECT_EQ(c[4].target, c[2].result);
        EXPECT_EQ(c[5].target, c[1].result);
        EXPECT_EQ(c[6].target, c[0].result);
        EXPECT_NE(c[0].result, 0u);
        EXPECT_NE(c[1].result, 0u);
        EXPECT_NE(c[2].result, 0u);
    }
    // Nothing cached: the second call took fresh handles.
    EXPECT_NE(calls[7].result, calls[0].result);
    EXPECT_EQ(AndroidBridge::LiveHandles(), 0);
    EXPECT_EQ(AndroidBridge::Vibrations(), (std::vector<std::int64_t>{30, 30}));
}

// A ball bouncing for an evening vibrates on every hit: the record keeps the recent calls,
// in order, and no more (it once grew without end, 50 MiB over 1,000 plays of stage 19).
TEST(VibrateScriptBridge, TheCallRecordKeepsOnlyTheRecentCalls) {
    AndroidBridge::ClearCalls();
    for (int i = 1; i <= 5000; ++i) VibrateScript::Vibrate(i);
    const auto& calls = AndroidBridge::Calls();
    EXPECT_GE(calls.size(), AndroidBridge::MaxRecordedCalls);
    EXPECT_LE(calls.size(), 2 * AndroidBridge::MaxRecordedCalls);
    ASSERT_GE(calls.size(), 7u);
    EXPECT_EQ(calls[calls.size() - 4].arg, "5000");  // the last vibrate, then three releases
    const auto& ms = AndroidBridge::Vibrations();
    EXPECT_LE(ms.size(), 2 * AndroidBridge::MaxRecordedCalls);
    ASSERT_FALSE(ms.empty());
    EXPECT_EQ(ms.back(), 5000);
    EXPECT_EQ(ms[ms.size() - 2], 4999);
    EXPECT_EQ(AndroidBridge::LiveHandles(), 0);
}

TEST(VibrateScriptBridge, TheDefaultDeviceVibrationUsesTheSameRoadOnlyWhenSupported) {
    AndroidBridge::ClearCalls();
    Device::SetSupportsVibration(false);
    Device::Vibrate();
    EXPECT_TRUE(AndroidBridge::Calls().empty());
    Device::SetSupportsVibration(true);
    Device::Vibrate();
    ASSERT_EQ(AndroidBridge::Vibrations().size(), 1u);
    EXPECT_GT(AndroidBridge::Vibrations()[0], 30);
    EXPECT_EQ(AndroidBridge::LiveHandles(), 0);
    // The same calls, in the same order, as the game's own 30 ms request: one road.
    const std::vector<AndroidBridge::Call> device = AndroidBridge::Calls();
    AndroidBridge::ClearCalls();
    VibrateScript::Vibrate(30);
    const auto& script = AndroidBridge::Calls();
    ASSERT_EQ(device.size(), script.size());
    for (size_t i = 0; i < device.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(device[i].op, script[i].op);
        EXPECT_EQ(device[i].name, script[i].name);
    }
}

TEST(VibrateScriptBridge, MisuseOfAHandleIsAnErrorLineNotACrash) {
    Log::SetDestination("");
    Log::ClearRecent();
    AndroidBridge::ClearCalls();
    AndroidBridge::Handle cls = AndroidBridge::FindClass("java/lang/Object");
    EXPECT_EQ(AndroidBridge::GetStaticObjectField(cls, "currentActivity"), 0u);
    AndroidBridge::Release(cls);
    AndroidBridge::Release(cls);  // twice
    AndroidBridge::CallVoidMethod(cls, "vibrate", 30);
    EXPECT_TRUE(Log::Contains("released or unknown handle"));
    EXPECT_TRUE(AndroidBridge::Vibrations().empty());
    EXPECT_EQ(AndroidBridge::LiveHandles(), 0);
}

}  // namespace
