// The display: SDL window or offscreen surface, window events to input and application
// state, frame pacing, presenting and PNG screenshots.
#include "platform/window.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "platform/app.h"
#include "platform/detail/render_backend.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {
struct DisplayState {
    bool open = false;
    bool headless = true;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;  // headless target
    SDL_Texture* target = nullptr;   // windowed: frames are drawn here, then shown
    int width = 0, height = 0;       // drawable pixels
    bool renderRequested = false;
    long renderedFrame = -1;  // world frame of the last drawn frame
    bool anyRendered = false;
    bool vsync = false;
    bool minimized = false, focused = true, background = false;
    bool away = false;  // the pause state last derived from the above
    SDL_FingerID primaryFinger = 0;
    bool fingerDown = false;
    Uint64 lastEnd = 0;
};
DisplayState& D() {
    static DisplayState d;
    return d;
}

long CurrentFrame() { return World::HasCurrent() ? World::Current().frameCount : 0; }

// Only a change of the window's own state pauses or resumes, so a pause set elsewhere (a
// replayed pause event) is not undone by an unrelated window event.
void UpdatePause() {
    auto& d = D();
    bool away = d.minimized || !d.focused || d.background;
    if (away == d.away) return;
    d.away = away;
    Application::SetPaused(away);
}

bool MakeTarget() {
    auto& d = D();
    if (d.target) SDL_DestroyTexture(d.target);
    d.target = SDL_CreateTexture(d.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                 d.width, d.height);
    if (!d.target) {
        Log::Error(std::string("display: cannot make the frame texture (") + SDL_GetError() + ")");
        return false;
    }
    SDL_SetRenderTarget(d.renderer, d.target);
    return true;
}

void Resized() {
    auto& d = D();
    int w = 0, h = 0;
    // Asked with the frame texture as target, the renderer would report the texture's size.
    SDL_SetRenderTarget(d.renderer, nullptr);
    SDL_GetRendererOutputSize(d.renderer, &w, &h);
    if (w <= 0 || h <= 0 || (w == d.width && h == d.height)) {
        SDL_SetRenderTarget(d.renderer, d.target);
        return;
    }
    d.width = w;
    d.height = h;
    Screen::SetSize(w, h);
    MakeTarget();
}

// Window points -> drawable pixels from the bottom left.
Vector2 FromWindow(int x, int y) {
    auto& d = D();
    int ww = 1, wh = 1;
    SDL_GetWindowSize(d.window, &ww, &wh);
    float sx = float(d.width) / float(std::max(1, ww)),
          sy = float(d.height) / float(std::max(1, wh));
    return {float(x) * sx, float(d.height) - float(y) * sy};
}

Vector2 FromTouch(float nx, float ny) {
    auto& d = D();
    return {nx * float(d.width), (1 - ny) * float(d.height)};
}

void Present() {
    auto& d = D();
    if (d.headless || !d.renderer) return;
    SDL_SetRenderTarget(d.renderer, nullptr);
    SDL_SetRenderDrawColor(d.renderer, 0, 0, 0, 255);
    SDL_RenderClear(d.renderer);
    SDL_RenderCopy(d.renderer, d.target, nullptr, nullptr);
    SDL_RenderPresent(d.renderer);
    SDL_SetRenderTarget(d.renderer, d.target);
}

void AfterDraw() {
    auto& d = D();
    d.renderRequested = false;
    d.renderedFrame = CurrentFrame();
    d.anyRendered = true;
    Present();
}
}  // namespace

void HandleDisplayEvent(const SDL_Event& e) {
    auto& d = D();
    switch (e.type) {
        case SDL_QUIT:
            Application::Quit();
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as finger events; their mouse copies would count twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (e.type == SDL_MOUSEBUTTONDOWN)
                Input::PointerDown(FromWindow(e.button.x, e.button.y));
            else
                Input::PointerUp(FromWindow(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Input::PointerMove(FromWindow(e.motion.x, e.motion.y));
            break;
        case SDL_FINGERDOWN:
            if (d.fingerDown) break;  // only the first touch is the pointer
            d.fingerDown = true;
            d.primaryFinger = e.tfinger.fingerId;
            Input::PointerDown(FromTouch(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            if (d.fingerDown && e.tfinger.fingerId == d.primaryFinger)
                Input::PointerMove(FromTouch(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            if (d.fingerDown && e.tfinger.fingerId == d.primaryFinger) {
                d.fingerDown = false;
                Input::PointerUp(FromTouch(e.tfinger.x, e.tfinger.y));
            }
            break;
        case SDL_KEYDOWN:
            if (!e.key.repeat &&
                (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
                Input::BackKeyDown();
            break;
        case SDL_KEYUP:
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) Input::BackKeyUp();
            break;
        case SDL_RENDER_DEVICE_RESET:
            // The GPU lost every texture (Android context loss, driver reset): upload again.
            if (d.renderer && !d.headless) {
                RenderBackend::SetRenderer(d.renderer);
                MakeTarget();
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            d.background = true;
            UpdatePause();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            d.background = false;
            UpdatePause();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                    d.minimized = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    d.minimized = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    d.focused = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    d.focused = true;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    if (d.renderer) Resized();
                    break;
                default:
                    break;
            }
            UpdatePause();
            break;
        default:
            break;
    }
}

bool Display::Init(bool headless, int width, int height) {
    auto& d = D();
    if (d.open) Shutdown();
    width = std::max(1, width);
    height = std::max(1, height);
    d = DisplayState{};
    d.headless = headless;
    if (headless) {
        d.surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (d.surface) d.renderer = SDL_CreateSoftwareRenderer(d.surface);
        if (!d.renderer) {
            Log::Error(std::string("display: cannot make the offscreen renderer (") +
                       SDL_GetError() + ")");
            if (d.surface) SDL_FreeSurface(d.surface);
            d.surface = nullptr;
            return false;
        }
        d.width = width;
        d.height = height;
    } else {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            Log::Error(std::string("display: cannot start video (") + SDL_GetError() + ")");
            return false;
        }
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
        d.window = SDL_CreateWindow("Sunrise", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!d.window) {
            Log::Error(std::string("display: cannot open a window (") + SDL_GetError() + ")");
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            return false;
        }
        d.vsync = Application::vSync();
        Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE |
                       (d.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        d.renderer = SDL_CreateRenderer(d.window, -1, flags);
        if (!d.renderer)
            d.renderer = SDL_CreateRenderer(d.window, -1,
                                            SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        if (!d.renderer) {
            Log::Error(std::string("display: cannot make a renderer (") + SDL_GetError() + ")");
            SDL_DestroyWindow(d.window);
            d.window = nullptr;
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            return false;
        }
        SDL_GetRendererOutputSize(d.renderer, &d.width, &d.height);
        if (!MakeTarget()) {
            SDL_DestroyRenderer(d.renderer);
            SDL_DestroyWindow(d.window);
            d = DisplayState{};
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            return false;
        }
    }
    SDL_SetRenderDrawBlendMode(d.renderer, SDL_BLENDMODE_BLEND);
    d.open = true;
    Screen::SetSize(d.width, d.height);
    // Sprites are rasterised for the screen they are shown on: 1x at 960 px tall, up to 2x.
    Sprites::SetRasterScale(std::clamp(float(d.height) / 960.f, 1.f, 2.f));
    RenderBackend::SetRenderer(d.renderer);
    RenderBackend::SetSoftTarget(d.surface);
    RenderBackend::afterDraw = AfterDraw;
    RenderBackend::interpolate = !headless;
    d.lastEnd = SDL_GetPerformanceCounter();
    return true;
}

void Display::Shutdown() {
    auto& d = D();
    if (!d.open) return;
    RenderBackend::ReleaseTextures();
    RenderBackend::SetRenderer(nullptr);
    RenderBackend::SetSoftTarget(nullptr);
    RenderBackend::afterDraw = nullptr;
    RenderBackend::interpolate = false;
    if (d.target) SDL_DestroyTexture(d.target);
    if (d.renderer) SDL_DestroyRenderer(d.renderer);
    if (d.surface) SDL_FreeSurface(d.surface);
    if (d.window) {
        SDL_DestroyWindow(d.window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    d = DisplayState{};
}

bool Display::IsOpen() { return D().open; }
bool Display::headless() { return D().headless; }
int Display::width() { return D().width; }
int Display::height() { return D().height; }

void Display::PumpEvents() {
    auto& d = D();
    if (!d.open || d.headless) return;
    if (Application::vSync() != d.vsync) {
        d.vsync = Application::vSync();
        SDL_RenderSetVSync(d.renderer, d.vsync ? 1 : 0);
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleDisplayEvent(e);
}

void Display::RequestRender() { D().renderRequested = true; }

bool Display::ShouldRender() {
    auto& d = D();
    if (!d.open) return false;
    return !d.headless || d.renderRequested;
}

float Display::EndFrame() {
    auto& d = D();
    int fps = Application::targetFrameRate();
    float target = fps > 0 ? 1.f / float(fps) : 0.f;
    if (!d.open || d.headless) return fps > 0 ? target : 1.f / 60.f;
    Uint64 freq = SDL_GetPerformanceFrequency();
    auto elapsed = [&] {
        return float(double(SDL_GetPerformanceCounter() - d.lastEnd) / double(freq));
    };
    // Sleep off the rest of the frame even with vsync on: a driver that ignores it, or a
    // faster display, must not run the game above its target rate.
    if (target > 0) {
        float left = target - elapsed();
        if (left > 0.002f) SDL_Delay(Uint32((left - 0.001f) * 1000));
        while (elapsed() < target) {
        }
    }
    float dt = elapsed();
    d.lastEnd = SDL_GetPerformanceCounter();
    return std::clamp(dt, 0.0001f, 0.1f);  // a stall (window drag, breakpoint) is not a leap
}

bool Display::SaveScreenshot(const std::string& pngPath) {
    auto& d = D();
    if (!d.open) {
        Log::Error("screenshot " + pngPath + ": no display is open");
        return false;
    }
    if (!d.anyRendered || (d.headless && d.renderedFrame != CurrentFrame())) {
        RenderBackend::DrawFrame();
        d.renderedFrame = CurrentFrame();
        d.anyRendered = true;
        if (!d.headless) Present();
    }
    SDL_Surface* shot =
        SDL_CreateRGBSurfaceWithFormat(0, d.width, d.height, 24, SDL_PIXELFORMAT_RGB24);
    if (!shot) {
        Log::Error("screenshot " + pngPath + ": " + SDL_GetError());
        return false;
    }
    int rc = 0;
    if (d.headless) {
        SDL_SetSurfaceBlendMode(d.surface, SDL_BLENDMODE_NONE);
        rc = SDL_BlitSurface(d.surface, nullptr, shot, nullptr);
    } else {
        SDL_SetRenderTarget(d.renderer, d.target);
        rc = SDL_RenderReadPixels(d.renderer, nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels,
                                  shot->pitch);
    }
    if (rc == 0) rc = IMG_SavePNG(shot, pngPath.c_str());
    SDL_FreeSurface(shot);
    if (rc != 0) {
        Log::Error("screenshot " + pngPath + ": cannot write the PNG (" + IMG_GetError() + ")");
        return false;
    }
    Log::Info("screenshot " + pngPath);
    return true;
}

SDL_Window* DisplayWindow() { return D().window; }
