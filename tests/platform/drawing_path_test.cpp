// How windowed frames reach the screen: the rasteriser straight into the window's surface
// where there is no GPU worth the name, SDL's renderer where asked; pacing that sleeps.
#include <time.h>

#include <chrono>

#include "platform/core/app.h"
#include "platform/render/detail/render_backend.h"
#include "render_support.h"

namespace {
// The window's own pixels (what the screen shows), from the top left.
Rgb WindowPixel(int x, int y) {
    SDL_Surface* ws = SDL_GetWindowSurface(DisplayWindow());
    Uint32 v = *reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(ws->pixels) +
                                                y * ws->pitch + x * 4);
    Uint8 r, g, b;
    SDL_GetRGB(v, ws->format, &r, &g, &b);
    return {r, g, b};
}

class DrawingPath : public RenderFixture {
  protected:
    void Open(Display::Drawing how, int w, int h) {
        Display::SetDrawing(how);
        bool opened = Display::Init(false, w, h, 9.f / 16.f);
        Display::SetDrawing(Display::Drawing::Auto);
        ASSERT_TRUE(opened);
    }
    void Frame() {
        Display::PumpEvents();
        world->Frame(1 / 60.f);
    }
    // A red square filling the middle of the play area, black around it.
    void LoadRed() {
        LoadScene(
            R"({"name":"S","scale":[4,4,1],"components":[{"type":"SpriteRenderer","sprite":"Sprites/Red"}]})");
    }
};

TEST_F(DrawingPath, WithoutAnAcceleratedRendererTheRasteriserDrawsIntoTheWindow) {
    struct Case {
        Display::Drawing how;
        const char* path;
    };
    for (const Case& c :
         {Case{Display::Drawing::Auto, "raster"}, Case{Display::Drawing::Raster, "raster"},
          Case{Display::Drawing::Gpu, "gpu"}}) {
        SCOPED_TRACE(c.path);
        Open(c.how, 300, 200);  // landscape: bars left and right of a 113 x 200 play area
        EXPECT_EQ(Display::drawingPath(), c.path);
        EXPECT_FALSE(Display::rendererName().empty());
        LoadRed();
        Frame();
        Shoot();
        ExpectColor(At(150, 100), {255, 0, 0});
        ExpectColor(At(20, 100), {0, 0, 0});  // a bar
        if (std::string(c.path) == "raster") {
            // The frame is in the window's own surface, inside the play area, bars black.
            auto a = Display::playArea();
            EXPECT_EQ(a.x, 93);
            ExpectColor(WindowPixel(150, 100), {255, 0, 0});
            ExpectColor(WindowPixel(a.x + 2, 100), {0, 0, 0});  // play area, background
            ExpectColor(WindowPixel(20, 100), {0, 0, 0});
            ExpectColor(WindowPixel(290, 100), {0, 0, 0});
        }
        Display::Shutdown();
    }
}

TEST_F(DrawingPath, TheRasterTargetFollowsTheWindowWhenItIsResized) {
    Open(Display::Drawing::Raster, 200, 200);
    LoadRed();
    Frame();
    SDL_SetWindowSize(DisplayWindow(), 180, 320);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.windowID = SDL_GetWindowID(DisplayWindow());
    SDL_PushEvent(&e);
    Frame();
    EXPECT_EQ(Screen::width(), 180);
    EXPECT_EQ(Screen::height(), 320);
    SDL_Surface* ws = SDL_GetWindowSurface(DisplayWindow());
    ASSERT_EQ(ws->w, 180);
    ASSERT_EQ(ws->h, 320);
    ExpectColor(WindowPixel(90, 160), {255, 0, 0});
    ExpectColor(WindowPixel(5, 5), {0, 0, 0});
}

// A window rasterises what a scene shows while the scene loads, so that its first frame
// does not; headless runs draw only when asked and rasterise nothing at load.
TEST_F(DrawingPath, AWindowRasterisesTheScenesPicturesWhenItLoads) {
    for (bool headless : {true, false}) {
        SCOPED_TRACE(headless ? "headless" : "window");
        Sprites::ClearCache();
        if (headless)
            ASSERT_TRUE(Display::Init(true, 90, 160));
        else
            Open(Display::Drawing::Raster, 90, 160);
        size_t before = RenderBackend::sizedRasterBytes();
        LoadRed();
        if (headless)
            EXPECT_EQ(RenderBackend::sizedRasterBytes(), before);
        else
            EXPECT_GT(RenderBackend::sizedRasterBytes(), before);
        Display::Shutdown();
    }
}

TEST(DrawingChoice, ParsesTheThreeNamesOnly) {
    struct Case {
        const char* text;
        bool ok;
        Display::Drawing how;
    };
    for (const Case& c :
         {Case{"auto", true, Display::Drawing::Auto}, Case{"gpu", true, Display::Drawing::Gpu},
          Case{"raster", true, Display::Drawing::Raster}, Case{"GPU", false, {}},
          Case{"", false, {}}, Case{"software", false, {}}}) {
        Display::Drawing got = Display::Drawing::Raster;
        EXPECT_EQ(Display::ParseDrawing(c.text, got), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(got, c.how) << c.text;
        }
    }
}

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Waiting for the frame slot sleeps: only its last fraction of a millisecond may be spent
// watching the clock (a wait that slept whole milliseconds and spun the rest cost 1-2 ms of
// CPU a frame).
TEST_F(DrawingPath, WaitingForTheFrameSlotSleeps) {
    Open(Display::Drawing::Raster, 90, 160);
    Application::SetTargetFrameRate(60);
    Display::EndFrame();
    auto wall0 = std::chrono::steady_clock::now();
    double cpu0 = ThreadCpuSeconds();
    float paced = 0;
    for (int i = 0; i < 20; ++i) paced += Display::EndFrame();
    double cpu = ThreadCpuSeconds() - cpu0;
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    EXPECT_GE(paced, 20 / 60.f - 1e-3f);  // never faster than the target rate
    EXPECT_LT(cpu / 20, 0.0006) << "cpu " << cpu << " s in " << wall << " s";
}
}  // namespace
