// The window layer on SDL's dummy video driver: pointer and touch positions in pixels from
// the bottom left, the back key, pause on minimise or focus loss, resize, frame pacing.
#include "platform/core/app.h"
#include "platform/core/input.h"
#include "platform/physics/physics.h"
#include "platform/render/detail/render_backend.h"
#include "render_support.h"

namespace {
class DisplayEvents : public RenderFixture {
  protected:
    void SetUp() override {
        RenderFixture::SetUp();
        Application::SetPaused(false);
        ASSERT_TRUE(Display::Init(false, 100, 200));
    }
    void TearDown() override {
        Application::SetPaused(false);
        RenderFixture::TearDown();
    }
    void Push(SDL_Event e) {
        e.common.timestamp = SDL_GetTicks();
        SDL_PushEvent(&e);
    }
    void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y, e.motion.which = which;
        } else {
            e.button.x = x, e.button.y = y, e.button.which = which,
            e.button.button = SDL_BUTTON_LEFT;
        }
        Push(e);
    }
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id, e.tfinger.x = x, e.tfinger.y = y;
        Push(e);
    }
    void Window(Uint8 ev) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = ev;
        e.window.windowID = SDL_GetWindowID(DisplayWindow());
        Push(e);
    }
    void Step() {
        Display::PumpEvents();
        world->Frame(1 / 60.f);
    }
};

TEST_F(DisplayEvents, MouseButtonIsThePointerInPixelsFromTheBottomLeft) {
    EXPECT_EQ(Screen::width(), 100);
    EXPECT_EQ(Screen::height(), 200);
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    Step();
    EXPECT_TRUE(Input::stroke().pressed);
    EXPECT_EQ(Input::stroke().position, Vector2(10, 180));
    Mouse(SDL_MOUSEMOTION, 30, 50);
    Step();
    EXPECT_TRUE(Input::stroke().held);
    EXPECT_FALSE(Input::stroke().pressed);
    EXPECT_EQ(Input::stroke().position, Vector2(30, 150));
    Mouse(SDL_MOUSEBUTTONUP, 30, 50);
    Step();
    EXPECT_TRUE(Input::stroke().ended);
    EXPECT_FALSE(Input::stroke().held);
}

TEST_F(DisplayEvents, FirstTouchIsThePointerAndTouchMouseCopiesAreIgnored) {
    Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    Mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_TOUCH_MOUSEID);  // SDL's copy of the touch
    Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);                // a second finger
    Step();
    EXPECT_TRUE(Input::stroke().pressed);
    EXPECT_EQ(Input::stroke().position, Vector2(50, 150));
    Finger(SDL_FINGERUP, 8, 0.9f, 0.9f);
    Finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f);
    Step();
    EXPECT_TRUE(Input::stroke().held);
    EXPECT_EQ(Input::stroke().position, Vector2(25, 100));
    Finger(SDL_FINGERUP, 7, 0.25f, 0.5f);
    Step();
    EXPECT_TRUE(Input::stroke().ended);
}

TEST_F(DisplayEvents, EscapeIsTheBackKeyOncePerPress) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    Push(e);
    Step();
    EXPECT_TRUE(Input::GetBackKeyDown());
    e.key.repeat = 1;  // held down: not another press
    Push(e);
    Step();
    EXPECT_FALSE(Input::GetBackKeyDown());
    EXPECT_TRUE(Input::GetBackKey());
    e.type = SDL_KEYUP;
    e.key.repeat = 0;
    Push(e);
    Step();
    EXPECT_FALSE(Input::GetBackKey());
}

TEST_F(DisplayEvents, MinimisingOrLosingFocusPausesAndComingBackResumes) {
    struct Case {
        Uint8 away, back;
    };
    for (Case c : {Case{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
                   Case{SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}}) {
        Window(c.away);
        Step();
        EXPECT_TRUE(Application::isPaused()) << int(c.away);
        Window(c.back);
        Step();
        EXPECT_FALSE(Application::isPaused()) << int(c.back);
    }
    // Restored but still without focus stays paused.
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Window(SDL_WINDOWEVENT_MINIMIZED);
    Window(SDL_WINDOWEVENT_RESTORED);
    Step();
    EXPECT_TRUE(Application::isPaused());
}

TEST_F(DisplayEvents, UnrelatedWindowEventsLeaveAPauseSetElsewhere) {
    Application::SetPaused(true);  // e.g. a replayed pause
    Window(SDL_WINDOWEVENT_MOVED);
    Window(SDL_WINDOWEVENT_ENTER);
    Step();
    EXPECT_TRUE(Application::isPaused());
}

TEST_F(DisplayEvents, ADeviceResetUploadsThePicturesAgain) {
    LoadScene(R"({"name":"S","components":[{"type":"SpriteRenderer","sprite":"Sprites/Red"}]})");
    Step();
    SDL_Event e{};
    e.type = SDL_RENDER_DEVICE_RESET;
    Push(e);
    Step();
    Shoot();
    ExpectColor(At(50, 100), {255, 0, 0});
}

TEST_F(DisplayEvents, QuitEventAsksTheApplicationToQuit) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    Push(e);
    Display::PumpEvents();
    EXPECT_TRUE(Application::quitRequested());
}

TEST_F(DisplayEvents, ResizingTheWindowResizesTheScreenAndTheFrame) {
    SDL_SetWindowSize(DisplayWindow(), 150, 120);
    Window(SDL_WINDOWEVENT_SIZE_CHANGED);
    Step();
    EXPECT_EQ(Screen::width(), 150);
    EXPECT_EQ(Screen::height(), 120);
    LoadScene(R"({"name":"S","components":[{"type":"SpriteRenderer","sprite":"Sprites/Red"}]})");
    Step();  // windowed, the screenshot is of the last frame drawn
    Shoot();
    EXPECT_EQ(shot->w, 150);
    EXPECT_EQ(shot->h, 120);
    ExpectColor(At(75, 60), {255, 0, 0});
}

TEST_F(DisplayEvents, HeadlessFramesAreNotDrawnUnlessAsked) {
    Display::Shutdown();
    ASSERT_TRUE(Display::Init(true, 64, 64));
    EXPECT_FALSE(Display::ShouldRender());
    Display::RequestRender();
    EXPECT_TRUE(Display::ShouldRender());
    world->Frame(1 / 60.f);
    EXPECT_FALSE(Display::ShouldRender());  // drawn once, then quiet again
    Application::SetTargetFrameRate(30);
    EXPECT_FLOAT_EQ(Display::EndFrame(), 1 / 30.f);
    Application::SetTargetFrameRate(60);
}
}  // namespace

namespace {
struct InterpolationCase {
    bool windowed;
    int redAt, blackAt;  // pixel columns (row 100) that must be sprite and background
};
class BodyInterpolation : public RenderFixture,
                          public ::testing::WithParamInterface<InterpolationCase> {};

TEST_P(BodyInterpolation, WindowDrawsBodiesBetweenStepsHeadlessWhereTheyAre) {
    windowed = GetParam().windowed;
    LoadScene(
        R"({"name":"Ball","components":[{"type":"Rigidbody2D","gravityScale":0},{"type":"SpriteRenderer","sprite":"Sprites/Red"}]})");
    if (!Display::IsOpen()) {
        ASSERT_TRUE(Display::Init(!windowed, 200, 200));
    }
    FindObject("Ball")->GetComponent<Rigidbody2D>()->SetVelocity({50, 0});
    // 0.03 s: one 0.02 s step (the body moves 1 unit = 20 px), half of the next one elapsed.
    world->Frame(0.03f);
    EXPECT_NEAR(FindObject("Ball")->transform().position().x, 1, 1e-3f);  // game code sees the step
    Shoot();
    ExpectColor(At(GetParam().redAt, 100), {255, 0, 0});
    ExpectColor(At(GetParam().blackAt, 100), {0, 0, 0});
}

// Stepped: the sprite covers x 110..130. Interpolated half a step back: 100..120.
INSTANTIATE_TEST_SUITE_P(Paths, BodyInterpolation,
                         ::testing::Values(InterpolationCase{false, 125, 105},
                                           InterpolationCase{true, 105, 125}),
                         [](const auto& info) {
                             return info.param.windowed ? "Window" : "Offscreen";
                         });
}  // namespace
