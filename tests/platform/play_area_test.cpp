// The play area: whatever the window's shape, the game is drawn in a centred 9:16 portrait
// rectangle between black bars; cameras, canvases and the pointer all live inside it.
#include <SDL.h>

#include "platform/core/app.h"
#include "platform/core/input.h"
#include "render_support.h"

namespace {
struct WindowCase {
    const char* name;
    int width, height;
};

class PlayArea : public RenderFixture, public ::testing::WithParamInterface<WindowCase> {
  protected:
    void SetUp() override {
        RenderFixture::SetUp();
        Application::SetPaused(false);
        windowed = true;
        const WindowCase& c = GetParam();
        ASSERT_TRUE(Display::Init(false, c.width, c.height, 9.f / 16.f));
        area = Display::playArea();
    }
    void Click(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x, e.button.y = y;
        e.common.timestamp = SDL_GetTicks();
        SDL_PushEvent(&e);
        e.type = SDL_MOUSEBUTTONUP;
        SDL_PushEvent(&e);
        Display::PumpEvents();
        world->Frame(1 / 60.f);
    }
    Display::PlayArea area{};
};

TEST_P(PlayArea, IsTheLargestCentredPortraitRectangle) {
    const WindowCase& c = GetParam();
    EXPECT_LE(std::abs(area.width * 16 - area.height * 9), 16) << area.width << "x" << area.height;
    EXPECT_TRUE(area.width == c.width || area.height == c.height);  // touches two sides
    EXPECT_LE(area.width, c.width);
    EXPECT_LE(area.height, c.height);
    EXPECT_EQ(area.x, (c.width - area.width) / 2);
    EXPECT_EQ(area.y, (c.height - area.height) / 2);
    // The game's screen is the play area: cameras and canvases lay out inside it.
    EXPECT_EQ(Screen::width(), area.width);
    EXPECT_EQ(Screen::height(), area.height);
}

TEST_P(PlayArea, SceneAndHudAreDrawnInsideItBetweenBlackBars) {
    const WindowCase& c = GetParam();
    // A backdrop larger than the view, and a HUD badge pinned to the canvas's top right.
    LoadScene(
        R"({"name":"Backdrop","components":[{"type":"SpriteRenderer","sprite":"Sprites/Red","size":[12,12]}]},
        {"name":"Canvas","components":[{"type":"Canvas"}],"children":[
          {"name":"Badge","components":[
            {"type":"RectTransform","anchorMin":[1,1],"anchorMax":[1,1],"pivot":[1,1],"sizeDelta":[120,120]},
            {"type":"Image","color":"#00FF00"}]}]})");
    world->Frame(1 / 60.f);
    Shoot();
    ASSERT_EQ(shot->w, c.width);
    ASSERT_EQ(shot->h, c.height);
    const int top = c.height - 1 - area.y, mid = c.height / 2;
    const int left = area.x, right = area.x + area.width - 1;
    ExpectColor(At(left + 2, mid), {255, 0, 0});
    ExpectColor(At(right - 2, mid - 20), {255, 0, 0});
    ExpectColor(At(right - 3, top - 3), {0, 255, 0});  // the badge in the play area's corner
    if (area.x > 0) {
        ExpectColor(At(area.x / 2, mid), {0, 0, 0});                  // bar on the left
        ExpectColor(At(right + 1 + area.x / 2, top - 3), {0, 0, 0});  // no HUD on the right bar
        ExpectColor(At(c.width - 1, c.height - 1), {0, 0, 0});
    }
}

TEST_P(PlayArea, PointerPositionsAreInsideItAndBarsAreNotTouches) {
    const WindowCase& c = GetParam();
    Click(area.x + area.width / 2, area.y + area.height / 4);  // window points, y down
    EXPECT_TRUE(Input::stroke().pressed || Input::stroke().ended);
    EXPECT_NEAR(Input::stroke().position.x, area.width / 2.f, 1);
    EXPECT_NEAR(Input::stroke().position.y, area.height * 3 / 4.f, 1);
    if (area.x > 0) {
        Click(area.x / 2, c.height / 2);
        EXPECT_FALSE(Input::stroke().pressed);
        EXPECT_FALSE(Input::stroke().ended);
    }
}

INSTANTIATE_TEST_SUITE_P(, PlayArea,
                         ::testing::Values(WindowCase{"Portrait16x9", 540, 960},
                                           WindowCase{"Landscape4x3", 1280, 960},
                                           WindowCase{"Landscape21x9", 2520, 1080}),
                         [](const auto& info) { return std::string(info.param.name); });

// The default window on a small desktop opens shrunk to fit, same shape; never grown.
TEST(WindowFit, ShrinksToTheUsableAreaKeepingTheShapeAndNeverGrows) {
    struct Case {
        int width, height, maxWidth, maxHeight, wantWidth, wantHeight;
    } cases[] = {
        {540, 960, 1256, 706, 397, 706},  // a 1366 x 768 laptop under a panel
        {540, 960, 1824, 993, 540, 960},  // fits already
        {540, 960, 300, 2000, 300, 533},  // a narrow desktop
        {540, 960, 0, 0, 540, 960},       // no desktop size known
        {1, 1, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        int w = c.width, h = c.height;
        Display::FitWithin(w, h, c.maxWidth, c.maxHeight);
        EXPECT_EQ(w, c.wantWidth) << c.maxWidth << "x" << c.maxHeight;
        EXPECT_EQ(h, c.wantHeight) << c.maxWidth << "x" << c.maxHeight;
    }
}

class WindowOnADesktop : public RenderFixture {};

TEST_F(WindowOnADesktop, ATooTallDefaultWindowOpensWithinTheDesktop) {
    windowed = true;
    ASSERT_TRUE(Display::Init(false, 540, 4000, 9.f / 16.f, true));
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    EXPECT_LE(Display::height(), usable.h);
    EXPECT_LE(Display::width(), usable.w);
    EXPECT_NEAR(Display::width() * 4000.0 / Display::height(), 540, 2);
}
}  // namespace
