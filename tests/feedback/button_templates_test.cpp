// The sound and vibration button templates as the stage screen places them: tapped with the
// pointer through the UI, they switch the stored settings and their off icons.
#include <SDL.h>
#include <SDL_image.h>

#include "feedback/SoundController.h"
#include "feedback/VibrationController.h"
#include "feedback_fixture.h"
#include "platform/core/input.h"
#include "platform/render/graphics.h"
#include "platform/render/window.h"
#include "platform/ui/ui.h"

namespace {

class ButtonTemplates : public FeedbackTest {
  protected:
    void SetUp() override {
        FeedbackTest::SetUp();
        Screen::SetSize(540, 960);
        assets.Write("Scenes/Stage.json", R"({"objects":[
            {"name":"Canvas","components":[{"type":"Canvas"},{"type":"RectTransform"}],"children":[
              {"template":"UI/SoundButton","name":"SoundButton"},
              {"template":"UI/VibrationButton","name":"VibrationButton"}]}]})");
        ASSERT_TRUE(world->LoadSceneNow("Stage"))
            << (Log::Recent().empty() ? "" : Log::Recent().back());
        Frames(1);
    }
    void Tap(const std::string& path) {
        Vector2 p = FindObject(path)->GetComponent<RectTransform>()->screenRect().center();
        Input::PointerDown(p);
        Frames(1);
        Input::PointerUp(p);
        Frames(1);
    }
    bool Shown(const std::string& path) {
        return FindObject("Canvas/" + path)
            ->transform()
            .Find("OffIcon")
            ->gameObject()
            ->activeSelf();
    }
};

TEST_F(ButtonTemplates, TappingTheButtonsSwitchesSoundAndVibration) {
    EXPECT_TRUE(Log::Recent().empty()) << Log::Recent().front();
    EXPECT_FALSE(Shown("SoundButton"));
    EXPECT_FALSE(Shown("VibrationButton"));
    EXPECT_FLOAT_EQ(Settings::GetFloat("Volume", -1), 1.0f);
    EXPECT_EQ(Settings::GetInt("Vibration", -1), 1);

    Tap("Canvas/SoundButton");
    EXPECT_TRUE(Shown("SoundButton"));
    EXPECT_FLOAT_EQ(Settings::GetFloat("Volume", -1), 0.0f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);
    EXPECT_EQ(Settings::GetInt("Vibration", -1), 1);  // the other button is untouched

    Tap("Canvas/VibrationButton");
    EXPECT_TRUE(Shown("VibrationButton"));
    EXPECT_EQ(Settings::GetInt("Vibration", -1), 0);

    // The off icon lies over the button but takes no taps: the button still gets them.
    Tap("Canvas/SoundButton");
    Tap("Canvas/VibrationButton");
    EXPECT_FALSE(Shown("SoundButton"));
    EXPECT_FALSE(Shown("VibrationButton"));
    EXPECT_FLOAT_EQ(Settings::GetFloat("Volume", -1), 1.0f);
    EXPECT_EQ(Settings::GetInt("Vibration", -1), 1);
}

TEST_F(ButtonTemplates, ButtonsAreLargeTouchTargetsInTheTopCorner) {
    for (const char* path : {"Canvas/SoundButton", "Canvas/VibrationButton"}) {
        SCOPED_TRACE(path);
        UIRect r = FindObject(path)->GetComponent<RectTransform>()->screenRect();
        // 160 reference units on a 1080-wide reference is 80 px on a 540-wide screen.
        EXPECT_NEAR(r.height, 80.f, 0.5f);
        EXPECT_GT(r.y, 960 * 0.8f);
        EXPECT_LE(r.xMax(), 540.f);
    }
    for (const char* icon : {"UI/Icons/sound", "UI/Icons/vibration", "UI/Icons/off"}) {
        SCOPED_TRACE(icon);
        SpriteRef sprite = Sprites::Load(icon);
        ASSERT_TRUE(sprite);
        EXPECT_FLOAT_EQ(sprite->rect.width, 160.f);
        EXPECT_FLOAT_EQ(sprite->rect.height, 160.f);
    }
    EXPECT_TRUE(Log::Recent().empty());
    UIRect a = FindObject("Canvas/SoundButton")->GetComponent<RectTransform>()->screenRect();
    UIRect b = FindObject("Canvas/VibrationButton")->GetComponent<RectTransform>()->screenRect();
    EXPECT_LT(b.xMax(), a.x);  // side by side, not overlapping
}

// Drawn offscreen: the buttons show their own icons, and the off slash appears over the
// sound button once it is pressed.
TEST_F(ButtonTemplates, TheOffIconIsDrawnOverThePressedButton) {
    ASSERT_TRUE(Display::Init(true, 540, 960));
    auto pixel = [&](Vector2 p) {
        std::string file = data / "shot.png";
        EXPECT_TRUE(Display::SaveScreenshot(file));
        SDL_Surface* raw = IMG_Load(file.c_str());
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGB24, 0);
        const auto* px = static_cast<const uint8_t*>(rgb->pixels) +
                         (rgb->h - 1 - static_cast<int>(p.y)) * rgb->pitch +
                         static_cast<int>(p.x) * 3;
        Color c{px[0] / 255.f, px[1] / 255.f, px[2] / 255.f};
        SDL_FreeSurface(rgb);
        SDL_FreeSurface(raw);
        return c;
    };
    UIRect r = FindObject("Canvas/SoundButton")->GetComponent<RectTransform>()->screenRect();
    // Centre of the slash: in the icon's top-left quarter, on its diagonal.
    Vector2 onSlash{r.x + r.width * 0.36f, r.y + r.height * 0.64f};
    Frames(1);
    Color before = pixel(onSlash);
    EXPECT_GT(before.r, 0.9f);  // the button's warm yellow
    EXPECT_GT(before.g, 0.6f);
    Tap("Canvas/SoundButton");
    Frames(1);
    Color after = pixel(onSlash);
    EXPECT_GT(after.r, 0.8f);  // the red slash
    EXPECT_LT(after.g, 0.35f);
    Display::Shutdown();
}

}  // namespace
