// UI drawn offscreen and checked at a few pixels: panel and button colours, the pressed
// tint, canvas sorting order and scroll-view clipping.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/render/window.h"
#include "platform/ui/ui.h"
#include "support/temp_assets.h"

namespace {

struct Rgb {
    int r, g, b;
};

// Canvas units are half pixels on the 540×960 surface; the canvas centre is (270, 480).
const char* kScene = R"({"objects":[
  {"name":"Canvas","components":[{"type":"Canvas"}],"children":[
    {"name":"Start","components":[
      {"type":"RectTransform","anchoredPosition":[0,-400],"sizeDelta":[400,160]},
      {"type":"Image","color":"#FFB703","cornerRadius":24},{"type":"Button"}],
     "children":[{"name":"Label","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]},
                                               {"type":"Text","text":"START","color":"#3A2600","fontSize":72}]}]},
    {"name":"Behind","components":[{"type":"RectTransform","anchoredPosition":[0,400],"sizeDelta":[400,160]},{"type":"Image"}]},
    {"name":"Panel","components":[{"type":"RectTransform","anchoredPosition":[0,400],"sizeDelta":[600,300]},
                                  {"type":"Image","color":[0.1,0.13,0.3,0.9]}]},
    {"name":"Scroll","components":[
      {"type":"RectTransform","anchoredPosition":[0,-100],"sizeDelta":[1000,200]},{"type":"Image","color":"#202040"},{"type":"RectMask"},
      {"type":"ScrollRect","content":"Canvas/Scroll/Page","horizontal":false}],
     "children":[{"name":"Page","components":[{"type":"RectTransform","anchorMin":[0,1],"anchorMax":[1,1],"pivot":[0.5,1],"sizeDelta":[0,1000]}],
       "children":[{"name":"Row","components":[
         {"type":"RectTransform","anchorMin":[0,1],"anchorMax":[1,1],"pivot":[0.5,1],"sizeDelta":[0,100]},{"type":"Image"}]}]}]}
  ]},
  {"name":"Top","components":[{"type":"Canvas","sortingOrder":3}],"active":false,"children":[
    {"name":"Badge","components":[{"type":"RectTransform","anchoredPosition":[0,-400],"sizeDelta":[100,60]},{"type":"Image","color":"#06D6A0"}]}]}
]})";

class UIRender : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetDestination("");
        Log::ClearRecent();
        ASSERT_TRUE(Display::Init(true, 540, 960));
        assets.Write("Scenes/Screen.json", kScene);
        // The bundled font, for the label.
        std::filesystem::create_directories(assets.root() + "/Fonts");
        std::filesystem::copy_file(std::string(SUNRISE_ASSET_DIR) + "/Fonts/DejaVuSans-Bold.ttf",
                                   assets.root() + "/Fonts/DejaVuSans-Bold.ttf");
        world = std::make_unique<World>(assets.root());
        ASSERT_TRUE(world->LoadSceneNow("Screen"));
        world->Frame(1.0f / 60);
    }
    void TearDown() override {
        world.reset();
        Display::Shutdown();
    }
    // Draws a frame and reads the screenshot back.
    void Shoot() {
        Display::RequestRender();
        world->Frame(1.0f / 60);
        std::string file = dir / "shot.png";
        ASSERT_TRUE(Display::SaveScreenshot(file));
        if (shot) SDL_FreeSurface(shot);
        SDL_Surface* raw = IMG_Load(file.c_str());
        ASSERT_NE(raw, nullptr) << IMG_GetError();
        shot = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        ASSERT_NE(shot, nullptr);
    }
    // Screen point with y up.
    Rgb At(int x, int y) const {
        int row = shot->h - 1 - y;
        auto* p = static_cast<const Uint8*>(shot->pixels) + row * shot->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }
    void ExpectNear(Rgb got, Rgb want, const char* where) const {
        EXPECT_NEAR(got.r, want.r, 4) << where;
        EXPECT_NEAR(got.g, want.g, 4) << where;
        EXPECT_NEAR(got.b, want.b, 4) << where;
    }
    ~UIRender() override {
        if (shot) SDL_FreeSurface(shot);
    }

    TempAssets assets;
    TempDir dir;
    std::unique_ptr<World> world;
    SDL_Surface* shot = nullptr;
};

TEST_F(UIRender, PanelsAndButtonsShowTheirColours) {
    Shoot();
    ExpectNear(At(180, 300), {255, 183, 3}, "button face");
    ExpectNear(At(171, 241), {0, 0, 0}, "button's rounded corner");
    ExpectNear(At(20, 500), {0, 0, 0}, "empty screen");
    // The 90 % panel over the white button behind it.
    ExpectNear(At(270, 680), {48, 55, 94}, "panel over a button");
    ExpectNear(At(140, 680), {23, 30, 69}, "panel over nothing");
    // The label is drawn on the button in its own colour somewhere across the middle row.
    bool labelInk = false;
    for (int x = 190; x < 350; ++x) {
        Rgb c = At(x, 280);
        labelInk = labelInk || (c.r < 120 && c.g < 90);
    }
    EXPECT_TRUE(labelInk);
}

TEST_F(UIRender, APressedButtonIsTintedAndAHigherCanvasDrawsOnTop) {
    Input::PointerDown({180, 300});
    Shoot();
    ExpectNear(At(180, 300), {199, 143, 2}, "pressed button");
    Input::PointerUp({180, 300});
    Shoot();
    ExpectNear(At(180, 300), {255, 183, 3}, "released button");
    for (auto& root : SceneManager::GetActiveScene()->roots())
        if (root->name == "Top") root->SetActive(true);
    Shoot();
    ExpectNear(At(270, 280), {6, 214, 160}, "sorting order 3 canvas over the button");
    ExpectNear(At(180, 300), {255, 183, 3}, "button beside it");
}

TEST_F(UIRender, ScrollViewsClipTheirContent) {
    // The view spans y 380..480 on screen; the first row fills its top 50 px.
    Shoot();
    ExpectNear(At(270, 460), {255, 255, 255}, "row inside the view");
    ExpectNear(At(270, 400), {32, 32, 64}, "view background");
    // Scrolled up by 80 units: half the row has left the view and is not drawn above it.
    auto* page = FindObject("Canvas/Scroll/Page")->GetComponent<RectTransform>();
    page->SetAnchoredPosition({0, 80});
    Shoot();
    ExpectNear(At(270, 475), {255, 255, 255}, "rest of the row");
    ExpectNear(At(270, 490), {0, 0, 0}, "row clipped above the view");
}

}  // namespace
