// Pictures rasterised at the size they are shown: the raster (and, windowed, its atlas entry)
// follows the on-screen size, holds still through small animated changes, and is made again
// when the window is resized.
#include "platform/core/app.h"
#include "platform/core/scene.h"
#include "platform/render/detail/render_backend.h"
#include "platform/render/particles.h"
#include "platform/ui/ui.h"
#include "render_support.h"

namespace {
// A 40 x 40 px picture; 100 source px per unit by default, so 0.4 units across.
const char* kSprite =
    R"({"name":"S","components":[{"type":"SpriteRenderer","sprite":"Sprites/Box"}]})";

class SizedRasters : public RenderFixture {
  protected:
    void SetUp() override {
        RenderFixture::SetUp();
        assets.Write("Sprites/Box.svg", SquareSvg("#FF0000", 40, 40));
    }
    const SpriteImage& Picture() {
        return *FindObject("S")->GetComponent<SpriteRenderer>()->sprite->image;
    }
    // A frame on, drawn.
    void Next() {
        world->Frame(1 / 60.f);
        Shoot();
    }
    // The raster last drawn (the most recently used sized one).
    const SpriteImage* Drawn() {
        const SpriteImage* best = nullptr;
        for (auto& l : Picture().sized)
            if (!best || l->lastUsed > best->lastUsed) best = l.get();
        return best;
    }
};

class BothPathsSized : public SizedRasters, public ::testing::WithParamInterface<bool> {};

struct ShownCase {
    const char* name;
    float ortho;  // camera half-height in units on the 200 px target
    float scale;  // the object's scale
    bool windowed;
    int pixels;  // raster side expected
};
class ShownSize : public SizedRasters, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(ShownSize, PictureIsRasterisedAtItsOnScreenSize) {
    const ShownCase& c = GetParam();
    windowed = c.windowed;
    LoadScene(kSprite, c.ortho);
    FindObject("S")->transform().SetLocalScale({c.scale, c.scale, 1});
    Shoot();
    const SpriteImage* r = Drawn();
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->surface, nullptr);
    EXPECT_EQ(r->surface->w, c.pixels);
    EXPECT_EQ(r->surface->h, c.pixels);
    if (c.windowed) {
        // The atlas entry is the raster, not the picture's load size.
        EXPECT_EQ(r->placed.w, c.pixels);
        EXPECT_EQ(r->placed.h, c.pixels);
    }
    // Whatever its size, it shows: red at its centre, black beside it.
    ExpectColor(At(100, 100), {255, 0, 0});
    ExpectColor(At(100 + c.pixels / 2 + 3, 100), {0, 0, 0});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShownSize,
    // 200 px / (2 * ortho) pixels per unit; the picture is 0.4 units times its scale.
    ::testing::Values(ShownCase{"HalfSize", 2, 1, false, 20},
                      ShownCase{"HalfSizeWindow", 2, 1, true, 20},
                      ShownCase{"QuarterByScale", 1, 0.25f, false, 10},
                      ShownCase{"DoubleSize", 0.5f, 1, false, 80},
                      ShownCase{"DoubleSizeWindow", 0.5f, 1, true, 80}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SizedRasters, ResizedWindowRasterisesThePictureAgainAtTheNewSize) {
    windowed = true;
    LoadScene(kSprite, 2);  // 50 px per unit: 20 px
    Shoot();
    ASSERT_NE(Drawn(), nullptr);
    EXPECT_EQ(Drawn()->surface->w, 20);
    SDL_SetWindowSize(DisplayWindow(), 400, 400);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.windowID = SDL_GetWindowID(DisplayWindow());
    SDL_PushEvent(&e);
    Display::PumpEvents();
    ASSERT_EQ(Screen::height(), 400);
    world->Frame(1 / 60.f);
    Shoot();
    // 100 px per unit now; the 20 px raster was dropped with the old size.
    ASSERT_EQ(Picture().sized.size(), 1u);
    EXPECT_EQ(Drawn()->surface->w, 40);
    EXPECT_EQ(Drawn()->placed.w, 40);
    ExpectColor(At(200 + 18, 200), {255, 0, 0});
    ExpectColor(At(200 + 23, 200), {0, 0, 0});
}

TEST_F(SizedRasters, SmallAnimatedChangesReuseOneRasterUntilTheScaleHolds) {
    LoadScene(kSprite, 1);  // 100 px per unit: 40 px at scale 1
    Shoot();
    ASSERT_NE(Drawn(), nullptr);
    const SpriteImage* first = Drawn();
    EXPECT_EQ(first->surface->w, 40);
    // A scale creeping up within one size step: drawn from the same raster every frame.
    for (int i = 1; i <= 4; ++i) {
        float s = 1 + 0.01f * float(i);
        FindObject("S")->transform().SetLocalScale({s, s, 1});
        Next();
        EXPECT_EQ(Drawn(), first) << "frame " << i;
    }
    EXPECT_EQ(Picture().sized.size(), 1u);
    // Held still, it gets a raster of its own exact size.
    for (int i = 0; i < Graphics::SizedRasterSettleFrames + 1; ++i) Next();
    ASSERT_NE(Drawn(), first);
    EXPECT_EQ(Drawn()->surface->w, 42);  // 40 px * 1.04
    EXPECT_EQ(Picture().sized.size(), 2u);
}

// A card shrinking away, a sun squashing: sizes below a raster already made are filtered
// down from it while they change, each frame a new size, and not rasterised every step.
TEST_F(SizedRasters, AShrinkingPictureIsDrawnFromItsRasterUntilItHolds) {
    LoadScene(kSprite, 1);  // 100 px per unit: 40 px at scale 1
    Shoot();
    ASSERT_NE(Drawn(), nullptr);
    const SpriteImage* first = Drawn();
    for (int i = 1; i <= 9; ++i) {
        float s = 1 - 0.05f * float(i);  // down to 0.55, within an octave: a step each frame
        FindObject("S")->transform().SetLocalScale({s, s, 1});
        Next();
        EXPECT_EQ(Drawn(), first) << "frame " << i;
        ExpectColor(At(100, 100), {255, 0, 0});
    }
    EXPECT_EQ(Picture().sized.size(), 1u);
    // Held still, it gets its own; more than an octave below, a smaller one at once.
    for (int i = 0; i < Graphics::SizedRasterSettleFrames + 1; ++i) Next();
    EXPECT_EQ(Drawn()->surface->w, 22);  // 40 px * 0.55
    FindObject("S")->transform().SetLocalScale({0.1f, 0.1f, 1});
    Next();
    EXPECT_EQ(Drawn()->surface->w, 4);
    EXPECT_EQ(Picture().sized.size(), 3u);
}

// Particles grow and shrink through their lives: their sprite is rasterised once, for the
// largest particle there can be, not again at each size they pass.
TEST_F(SizedRasters, GrowingParticlesShareOneRasterOfTheirLargestSize) {
    LoadScene(R"({"name":"Burst","components":[{"type":"ParticleSystem","sprite":"Sprites/Box",
        "loop":false,"rateOverTime":0,"burstCount":3,"startLifetime":1,"startSpeed":0,
        "startSize":0.05,"endSize":0.8}]})",
              1);  // 100 px per unit: the largest particle is 80 px across
    const SpriteImage& box = *FindObject("Burst")->GetComponent<ParticleSystem>()->sprite->image;
    for (int i = 0; i < 50; ++i) Next();
    ASSERT_EQ(box.sized.size(), 1u);
    EXPECT_EQ(box.sized[0]->surface->w, 80);
    EXPECT_GT(At(100, 100).r, 60);  // drawn, fading out
}

// A window's scene load rasterises what its canvases hide as well (a card shown later), at
// the size it is laid out for, so showing it makes no raster.
TEST_F(SizedRasters, HiddenPanelsAreRasterisedWhileTheSceneLoads) {
    windowed = true;
    Display::SetDrawing(Display::Drawing::Gpu);
    ASSERT_TRUE(Display::Init(false, 200, 200));
    Display::SetDrawing(Display::Drawing::Auto);
    LoadScene(R"({"name":"Canvas","components":[{"type":"Canvas"}],"children":[
        {"name":"Card","active":false,"components":[{"type":"RectTransform","sizeDelta":[600,600]}],
         "children":[{"name":"Picture","components":[
           {"type":"RectTransform","sizeDelta":[400,400]},{"type":"Image","sprite":"Sprites/Box"}]}]}]})");
    GameObject* card = FindObject("Canvas")->transform().Find("Card")->gameObject();
    const SpriteImage& box =
        *card->transform().Find("Picture")->gameObject()->GetComponent<Image>()->sprite->image;
    ASSERT_EQ(box.sized.size(), 1u);
    ASSERT_NE(box.sized[0]->surface, nullptr);
    card->SetActive(true);
    world->Frame(1 / 60.f);
    Shoot();
    EXPECT_EQ(box.sized.size(), 1u);
    ExpectColor(At(100, 100), {255, 0, 0});
}

TEST_F(SizedRasters, RastersStayWithinTheMemoryBudget) {
    LoadScene(kSprite, 5);  // 20 px per unit: 8 px at scale 1
    auto show = [&](float scale) {
        FindObject("S")->transform().SetLocalScale({scale, scale, 1});
        Next();
        ASSERT_NE(Drawn(), nullptr);
        EXPECT_LE(RenderBackend::sizedRasterBytes(), Graphics::MaxSizedRasterBytes);
        ExpectColor(At(100, 100), {255, 0, 0});
    };
    const size_t megabyte = size_t(1) << 20;
    show(280);  // 2240 px on a side: 40 MB
    EXPECT_GT(RenderBackend::sizedRasterBytes(), 30 * megabyte);
    // 2800 px: 63 MB more would pass the budget, so the raster not drawn this frame goes.
    show(350);
    EXPECT_EQ(Picture().sized.size(), 1u);
    EXPECT_EQ(Drawn()->surface->w, 2800);
    // 4096 px (the largest side) alone is past the budget: drawn from the nearest raster.
    show(600);
    EXPECT_EQ(Picture().sized.size(), 1u);
    EXPECT_EQ(Drawn()->surface->w, 2800);
}

TEST_P(BothPathsSized, RoundedCornersAreDrawnFromADiscOfTheirOwnSize) {
    windowed = GetParam();
    LoadScene("");
    // A 120 x 80 px rectangle with 10 px corners, from (40, 60) in screen pixels.
    Graphics::Submit(Graphics::Space::Screen, 0, 0, [](Painter& p) {
        p.FillRect({40, 60, 120, 80}, Color::FromHex("#FFB703"), 10);
    });
    Shoot();
    const SpriteImage* drawn = nullptr;  // the disc's raster drawn last
    for (auto& l : RenderBackend::Disc()->image->sized)
        if (!drawn || l->lastUsed > drawn->lastUsed) drawn = l.get();
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->surface->w, 20);
    ExpectColor(At(100, 100), {255, 183, 3});  // inside
    ExpectColor(At(45, 65), {255, 183, 3});    // inside the corner's curve
    ExpectColor(At(41, 61), {0, 0, 0});        // outside it
    ExpectColor(At(158, 138), {0, 0, 0});
    world->Frame(1 / 60.f);  // the frame ends: its one-shot drawing goes
}
// A picture declaring a huge size (23200 px square: 2 GiB of pixels at its own size) is
// only ever rasterised at sizes a raster may have, whether drawn at its shown size or, before
// that size is known, at its load size.
TEST_P(BothPathsSized, AHugeDeclaredPictureIsRasterisedWithinTheRasterLimits) {
    windowed = GetParam();
    assets.Write("Sprites/Huge.svg",
                 "<svg xmlns='http://www.w3.org/2000/svg' width='23200' height='23200' "
                 "viewBox='0 0 10 10'><rect width='10' height='10' fill='#FF0000'/></svg>");
    LoadScene(
        R"({"name":"S","scale":[0.005,0.005,1],"components":[{"type":"SpriteRenderer","sprite":"Sprites/Huge"}]})");
    const SpriteImage& img = Picture();
    EXPECT_LE(img.rasterW, Graphics::MaxSizedRasterSide);
    EXPECT_LE(img.rasterH, Graphics::MaxSizedRasterSide);
    Shoot();
    ExpectColor(At(100, 100), {255, 0, 0});
    for (auto& l : img.sized) EXPECT_LE(l->rasterW, Graphics::MaxSizedRasterSide);
    EXPECT_LE(RenderBackend::sizedRasterBytes(), Graphics::MaxSizedRasterBytes);
    EXPECT_FALSE(Log::Contains("error")) << Log::Recent().front();
}
INSTANTIATE_TEST_SUITE_P(Paths, BothPathsSized, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Window" : "Offscreen"; });

TEST_F(SizedRasters, SlicedPiecesAreSizedForTheBorderNotTheStretch) {
    assets.Write("Sprites/Frame.svg", SquareSvg("#00FF00", 40, 40));
    assets.Write("Sprites/Frame.sprite.json", R"({"border": [10, 10, 10, 10]})");
    // Stretched to 3 units (150 px at 50 px per unit) but its border stays 10 source px
    // = 5 device px: the raster is the picture at half size.
    LoadScene(
        R"({"name":"S","components":[{"type":"SpriteRenderer","sprite":"Sprites/Frame","drawMode":2,"size":[3,3]}]})",
        2);
    Shoot();
    ASSERT_NE(Drawn(), nullptr);
    EXPECT_EQ(Drawn()->surface->w, 20);
    ExpectColor(At(100, 100), {0, 255, 0});
    ExpectColor(At(100 + 70, 100), {0, 255, 0});
}
}  // namespace
