// The display: SDL window or offscreen surface, window events to input and application
// state, frame pacing, presenting and PNG screenshots.
#include "platform/render/window.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/core/app.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/detail/render_backend.h"

namespace {
struct DisplayState {
    bool open = false;
    bool headless = true;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;  // the rasteriser's target (headless, or windowed raster)
    SDL_Texture* target = nullptr;   // windowed gpu: frames are drawn here, then shown
    bool raster = false;             // windowed, drawn by our rasteriser into the window
    // Raster: the window's surface, and whether the rasteriser draws straight into its
    // play area (`surface` wraps those pixels) or into a surface of its own, copied over.
    SDL_Surface* windowSurface = nullptr;
    void* windowPixels = nullptr;
    bool inPlace = false;
    std::string rendererName;
    // In a browser frames are drawn straight into the play area of the window: WebGL waits
    // for the GPU every time a texture becomes the target, which would stall every frame.
    bool direct = false;
    int width = 0, height = 0;  // drawable pixels
    float aspect = 0;           // of the play area; 0: the whole drawable
    SDL_Rect area{};            // the play area in drawable pixels, y down
    bool renderRequested = false;
    long renderedFrame = -1;  // world frame of the last drawn frame
    bool anyRendered = false;
    bool vsync = false;
    bool minimized = false, focused = true, background = false;
    bool away = false;  // the pause state last derived from the above
    Uint64 lastEnd = 0;
};
DisplayState& D() {
    static DisplayState d;
    return d;
}
Display::Drawing g_drawing = Display::Drawing::Auto;
// The frame pacing's spin: a sleep ends up to a few hundred microseconds late; only this
// last part of the slot is waited for on the clock.
constexpr float kSpinSeconds = 0.0002f;
// A frame ending later than this after its slot (a slow frame, a stall) starts the next
// slot from when it ended.
constexpr float kLateSeconds = 0.002f;

std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// SDL's name for the renderer, with the OpenGL driver's own for an OpenGL one; `software`
// when that is a rasteriser on the CPU (Mesa's llvmpipe, softpipe, swrast) or SDL's own.
std::string DescribeRenderer(SDL_Renderer* r, bool& software) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r, &info);
    std::string name = info.name ? info.name : "unknown";
    software = !(info.flags & SDL_RENDERER_ACCELERATED) || name == "software";
    if (name.rfind("opengl", 0) == 0) {
        // The renderer's context is current right after it is made.
        using GetString = const unsigned char* (*)(unsigned);
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned char* gl = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
        if (gl) {
            std::string driver = reinterpret_cast<const char*>(gl);
            name += ": " + driver;
            std::string l = Lower(driver);
            for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
                if (l.find(cpu) != std::string::npos) software = true;
        }
    }
    return name;
}

std::string& SizeNote() {
    static std::string note;
    return note;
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

// The largest rectangle of the play area's shape centred in the drawable; the bars beside
// it stay black. The game's screen is the play area.
void FitPlayArea() {
    auto& d = D();
    d.area = {0, 0, d.width, d.height};
    if (d.aspect > 0) {
        if (float(d.width) > d.aspect * float(d.height)) {
            int w = std::clamp(int(std::lround(float(d.height) * d.aspect)), 1, d.width);
            d.area = {(d.width - w) / 2, 0, w, d.height};
        } else {
            int h = std::clamp(int(std::lround(float(d.width) / d.aspect)), 1, d.height);
            d.area = {0, (d.height - h) / 2, d.width, h};
        }
    }
    Screen::SetSize(d.area.w, d.area.h);
}

// Raster: the rasteriser's target at the play area's size, drawn straight into the
// window's surface where its pixels have the rasteriser's layout (32 bits, XRGB: the top
// byte is ignored), else a surface of its own that Present copies over. A software
// renderer over it as headless runs have (the sprite loader and text expect one).
bool MakeRasterTarget() {
    auto& d = D();
    RenderBackend::SetSoftTarget(nullptr);
    if (d.renderer) {
        RenderBackend::ReleaseTextures();
        SDL_DestroyRenderer(d.renderer);
        d.renderer = nullptr;
    }
    if (d.surface) SDL_FreeSurface(d.surface);
    d.surface = nullptr;
    SDL_Surface* ws = SDL_GetWindowSurface(d.window);
    if (!ws) {
        Log::Error(std::string("display: cannot draw into the window (") + SDL_GetError() + ")");
        return false;
    }
    d.windowSurface = ws;
    d.windowPixels = ws->pixels;
    SDL_FillRect(ws, nullptr, SDL_MapRGB(ws->format, 0, 0, 0));  // the bars
    const SDL_PixelFormat* f = ws->format;
    d.inPlace = f->BytesPerPixel == 4 && f->Rmask == 0xff0000 && f->Gmask == 0xff00 &&
                f->Bmask == 0xff && d.area.x >= 0 && d.area.y >= 0 &&
                d.area.x + d.area.w <= ws->w && d.area.y + d.area.h <= ws->h;
    if (d.inPlace) {
        auto* at = static_cast<uint8_t*>(ws->pixels) + d.area.y * ws->pitch + d.area.x * 4;
        d.surface = SDL_CreateRGBSurfaceWithFormatFrom(at, d.area.w, d.area.h, 32, ws->pitch,
                                                       SDL_PIXELFORMAT_ARGB8888);
    } else {
        d.surface =
            SDL_CreateRGBSurfaceWithFormat(0, d.area.w, d.area.h, 32, SDL_PIXELFORMAT_ARGB8888);
    }
    if (d.surface) d.renderer = SDL_CreateSoftwareRenderer(d.surface);
    if (!d.renderer) {
        Log::Error(std::string("display: cannot make the offscreen renderer (") + SDL_GetError() +
                   ")");
        if (d.surface) SDL_FreeSurface(d.surface);
        d.surface = nullptr;
        return false;
    }
    SDL_SetRenderDrawBlendMode(d.renderer, SDL_BLENDMODE_BLEND);
    return true;
}

// Raster: SDL makes the window's surface anew when the window changes size (and may on
// other window events): the target follows before anything is drawn into the old one.
void FollowWindowSurface() {
    auto& d = D();
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(d.window, &w, &h);
    SDL_Surface* ws = SDL_GetWindowSurface(d.window);
    bool same = ws && ws == d.windowSurface && ws->pixels == d.windowPixels && w == d.width &&
                h == d.height && d.renderer;
    if (same || w <= 0 || h <= 0) return;
    d.width = w;
    d.height = h;
    FitPlayArea();
    if (MakeRasterTarget()) {
        RenderBackend::SetRenderer(d.renderer);
        RenderBackend::SetSoftTarget(d.surface);
    }
}

bool MakeTarget() {
    auto& d = D();
    if (d.direct) {
        SDL_RenderSetViewport(d.renderer, &d.area);
        return true;
    }
    if (d.target) SDL_DestroyTexture(d.target);
    d.target = SDL_CreateTexture(d.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                 d.area.w, d.area.h);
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
    if (d.raster) {
        FollowWindowSurface();
        return;
    }
    // Asked with the frame texture as target, the renderer would report the texture's size.
    if (!d.direct) SDL_SetRenderTarget(d.renderer, nullptr);
    SDL_GetRendererOutputSize(d.renderer, &w, &h);
    if (w <= 0 || h <= 0 || (w == d.width && h == d.height)) {
        if (!d.direct) SDL_SetRenderTarget(d.renderer, d.target);
        return;
    }
    d.width = w;
    d.height = h;
    FitPlayArea();
    MakeTarget();
}

// Drawable pixels (y down) -> screen pixels: inside the play area, from its bottom left.
Vector2 ToScreen(float x, float y) {
    auto& d = D();
    return {x - float(d.area.x), float(d.area.y + d.area.h) - y};
}

// Window points -> screen pixels.
Vector2 FromWindow(int x, int y) {
    auto& d = D();
    int ww = 1, wh = 1;
    SDL_GetWindowSize(d.window, &ww, &wh);
    float sx = float(d.width) / float(std::max(1, ww)),
          sy = float(d.height) / float(std::max(1, wh));
    return ToScreen(float(x) * sx, float(y) * sy);
}

Vector2 FromTouch(float nx, float ny) {
    auto& d = D();
    return ToScreen(nx * float(d.width), ny * float(d.height));
}

bool InPlayArea(Vector2 p) {
    auto& d = D();
    return p.x >= 0 && p.y >= 0 && p.x <= float(d.area.w) && p.y <= float(d.area.h);
}

// A stroke that leaves the play area goes on along its edge.
Vector2 ClampToPlayArea(Vector2 p) {
    auto& d = D();
    return {std::clamp(p.x, 0.f, float(d.area.w)), std::clamp(p.y, 0.f, float(d.area.h))};
}

// The bars beside (or above and below) the play area, black.
void FillBars() {
    auto& d = D();
    SDL_RenderSetViewport(d.renderer, nullptr);
    SDL_SetRenderDrawColor(d.renderer, 0, 0, 0, 255);
    SDL_Rect bars[2] = {{0, 0, d.area.x, d.height},
                        {d.area.x + d.area.w, 0, d.width - d.area.x - d.area.w, d.height}};
    if (d.area.x == 0) {
        bars[0] = {0, 0, d.width, d.area.y};
        bars[1] = {0, d.area.y + d.area.h, d.width, d.height - d.area.y - d.area.h};
    }
    for (const SDL_Rect& r : bars)
        if (r.w > 0 && r.h > 0) SDL_RenderFillRect(d.renderer, &r);
}

// The rasterised frame to the screen (shared memory on X11), copied into the window's
// surface first unless it was drawn there.
void PresentRaster() {
    auto& d = D();
    if (!d.surface || !d.windowSurface) return;
    if (!d.inPlace) {
        SDL_SetSurfaceBlendMode(d.surface, SDL_BLENDMODE_NONE);
        SDL_Rect at = d.area;
        SDL_BlitSurface(d.surface, nullptr, d.windowSurface, &at);
    }
    SDL_UpdateWindowSurface(d.window);
}

void Present() {
    auto& d = D();
    if (d.headless || !d.renderer) return;
    if (d.direct) {
        FillBars();
        SDL_RenderPresent(d.renderer);
        SDL_RenderSetViewport(d.renderer, &d.area);
        return;
    }
    if (d.raster) {
        PresentRaster();
        return;
    }
    SDL_SetRenderTarget(d.renderer, nullptr);
    SDL_SetRenderDrawColor(d.renderer, 0, 0, 0, 255);
    SDL_RenderClear(d.renderer);
    SDL_RenderCopy(d.renderer, d.target, nullptr, &d.area);
    SDL_RenderPresent(d.renderer);
    SDL_SetRenderTarget(d.renderer, d.target);
}

// Escape, and Android's back button. In a browser only Escape: the browser's own back
// (its key, or a mouse's back button) leaves the page, as players expect of it.
bool IsBackKey(SDL_Keycode key) {
#ifdef __EMSCRIPTEN__
    return key == SDLK_ESCAPE;
#else
    return key == SDLK_ESCAPE || key == SDLK_AC_BACK;
#endif
}

#ifdef __EMSCRIPTEN__
// A hidden tab gets no animation frames, so its frame loop would not see the event that says
// so until the tab came back: the pause is applied at once, as the browser reports it, as a
// phone's app going to the background pauses the game.
int WatchVisibility(void*, SDL_Event* e) {
    if (e->type != SDL_WINDOWEVENT) return 0;
    auto& d = D();
    if (e->window.event == SDL_WINDOWEVENT_HIDDEN)
        d.background = true;
    else if (e->window.event == SDL_WINDOWEVENT_SHOWN)
        d.background = false;
    else
        return 0;
    UpdatePause();
    return 0;
}
#endif

void AfterDraw() {
    auto& d = D();
    d.renderRequested = false;
    d.renderedFrame = CurrentFrame();
    d.anyRendered = true;
    Present();
}
}  // namespace

namespace {
// Pointer ids for the stroke model: the mouse is 0, a touch its finger's id plus one.
constexpr Input::PointerId kMousePointer = 0;
Input::PointerId TouchPointer(SDL_FingerID finger) {
    return static_cast<Input::PointerId>(finger) + 1;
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
            // The stroke model keeps to the pointer that pressed first; a lift with no stroke
            // of its own is dropped there.
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                // A press on a bar beside the play area is not a touch of the game.
                Vector2 p = FromWindow(e.button.x, e.button.y);
                if (InPlayArea(p)) Input::PointerDown(p, kMousePointer);
            } else {
                Input::PointerUp(ClampToPlayArea(FromWindow(e.button.x, e.button.y)),
                                 kMousePointer);
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Input::PointerMove(ClampToPlayArea(FromWindow(e.motion.x, e.motion.y)), kMousePointer);
            break;
        case SDL_FINGERDOWN: {
            Vector2 p = FromTouch(e.tfinger.x, e.tfinger.y);
            if (InPlayArea(p)) Input::PointerDown(p, TouchPointer(e.tfinger.fingerId));
            break;
        }
        case SDL_FINGERMOTION:
            Input::PointerMove(ClampToPlayArea(FromTouch(e.tfinger.x, e.tfinger.y)),
                               TouchPointer(e.tfinger.fingerId));
            break;
        case SDL_FINGERUP:
            Input::PointerUp(ClampToPlayArea(FromTouch(e.tfinger.x, e.tfinger.y)),
                             TouchPointer(e.tfinger.fingerId));
            break;
        case SDL_KEYDOWN:
            if (!e.key.repeat && IsBackKey(e.key.keysym.sym)) Input::BackKeyDown();
            break;
        case SDL_KEYUP:
            if (IsBackKey(e.key.keysym.sym)) Input::BackKeyUp();
            break;
        case SDL_RENDER_DEVICE_RESET:
            // The GPU lost every texture (Android context loss, driver reset): upload again.
            if (d.renderer && !d.headless && !d.raster) {
                RenderBackend::SetRenderer(d.renderer);
                MakeTarget();
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            Input::PointerCancel();  // its lift will not come to us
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
                    Input::PointerCancel();  // its lift goes to another window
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

void Display::FitWithin(int& width, int& height, int maxWidth, int maxHeight) {
    if (width <= 0 || height <= 0 || maxWidth <= 0 || maxHeight <= 0) return;
    double scale = std::min({1.0, double(maxWidth) / width, double(maxHeight) / height});
    width = std::max(1, static_cast<int>(width * scale));
    height = std::max(1, static_cast<int>(height * scale));
}

bool Display::Init(bool headless, int width, int height, float playAreaAspect, bool shrinkToFit) {
    auto& d = D();
    if (d.open) Shutdown();
    width = std::max(1, width);
    height = std::max(1, height);
    d = DisplayState{};
    d.headless = headless;
    d.aspect = playAreaAspect > 0 ? playAreaAspect : 0;
    SizeNote().clear();
    // A size past what can sensibly be drawn opens smaller, same shape, with one line.
    auto cap = [&](int maxW, int maxH, const char* why) {
        int w = width, h = height;
        FitWithin(w, h, maxW, maxH);
        if (w == width && h == height) return;
        SizeNote() = std::to_string(width) + "x" + std::to_string(height) + " is larger than " +
                     why + " (" + std::to_string(maxW) + "x" + std::to_string(maxH) + "); using " +
                     std::to_string(w) + "x" + std::to_string(h);
        Log::Error("display: " + SizeNote());
        width = w, height = h;
    };
    if (headless) {
        cap(MaxOffscreenSide, MaxOffscreenSide, "the largest offscreen target");
        d.width = width;
        d.height = height;
        FitPlayArea();
        // Frames are drawn at the play area's size; screenshots add the bars.
        d.surface =
            SDL_CreateRGBSurfaceWithFormat(0, d.area.w, d.area.h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (d.surface) d.renderer = SDL_CreateSoftwareRenderer(d.surface);
        if (!d.renderer) {
            Log::Error(std::string("display: cannot make the offscreen renderer (") +
                       SDL_GetError() + ")");
            if (d.surface) SDL_FreeSurface(d.surface);
            d.surface = nullptr;
            return false;
        }
    } else {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            Log::Error(std::string("display: cannot start video (") + SDL_GetError() + ")");
            return false;
        }
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
#ifdef __EMSCRIPTEN__
        // Keys from the page's canvas only, so the rest of the page keeps its own keys.
        SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
        SDL_AddEventWatch(&WatchVisibility, nullptr);
#endif
        SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
        SDL_Rect usable;
        // Drivers without a screen (SDL's dummy and offscreen ones) report a made-up desktop:
        // there a window is held to the offscreen limit instead.
        const char* driver = SDL_GetCurrentVideoDriver();
        bool screenless =
            driver && (std::string(driver) == "dummy" || std::string(driver) == "offscreen");
        bool knowsDesktop = SDL_GetDisplayUsableBounds(0, &usable) == 0;
        if (knowsDesktop && shrinkToFit) {
            // Room for the title bar and borders the window manager adds.
            FitWithin(width, height, usable.w * 95 / 100, usable.h * 92 / 100);
        } else if (screenless) {
            cap(MaxOffscreenSide, MaxOffscreenSide, "the largest offscreen target");
        } else if (knowsDesktop) {
            cap(usable.w, usable.h, "the desktop");
        }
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
        bool software = true;
        if (g_drawing != Display::Drawing::Raster) {
            d.renderer = SDL_CreateRenderer(d.window, -1, flags);
            if (d.renderer) d.rendererName = DescribeRenderer(d.renderer, software);
        }
        if (g_drawing == Display::Drawing::Gpu && !d.renderer) {
            d.renderer = SDL_CreateRenderer(d.window, -1,
                                            SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
            if (d.renderer) d.rendererName = DescribeRenderer(d.renderer, software);
        }
        d.raster = g_drawing == Display::Drawing::Raster ||
                   (g_drawing == Display::Drawing::Auto && software);
#ifdef __EMSCRIPTEN__
        d.raster = false;  // a browser's canvas is drawn through its WebGL, never a plain surface
#endif
        if (d.raster) {
            // A GPU on the CPU would draw each frame many times slower than the rasteriser;
            // the window's plain surface takes the frames instead. SDL is kept from putting
            // that surface on a renderer of its own (the same software OpenGL).
            if (d.renderer) SDL_DestroyRenderer(d.renderer);
            d.renderer = nullptr;
            if (d.rendererName.empty()) d.rendererName = "none accelerated";
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            SDL_GetWindowSizeInPixels(d.window, &d.width, &d.height);
            FitPlayArea();
            if (MakeRasterTarget()) {
                Log::Info("display: drawn by the game's rasteriser (renderer: " + d.rendererName +
                          ")");
            } else {
                // A video driver without plain window surfaces: SDL's renderer it is.
                Log::Error("display: the window takes no drawn frames; SDL's renderer draws");
                d.raster = false;
                d.windowSurface = nullptr;
                SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
                d.renderer = SDL_CreateRenderer(d.window, -1, flags);
                if (!d.renderer)
                    d.renderer = SDL_CreateRenderer(
                        d.window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
                if (d.renderer) d.rendererName = DescribeRenderer(d.renderer, software);
            }
        }
        if (!d.renderer) {
            Log::Error(std::string("display: cannot make a renderer (") + SDL_GetError() + ")");
            SDL_DestroyWindow(d.window);
            d.window = nullptr;
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            return false;
        }
        if (!d.raster) {
            Log::Info("display: drawn by the GPU (renderer: " + d.rendererName + ")");
            SDL_GetRendererOutputSize(d.renderer, &d.width, &d.height);
            FitPlayArea();
        }
#ifdef __EMSCRIPTEN__
        d.direct = true;
#endif
        if (!d.raster && !MakeTarget()) {
            SDL_DestroyRenderer(d.renderer);
            SDL_DestroyWindow(d.window);
            d = DisplayState{};
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            return false;
        }
    }
    SDL_SetRenderDrawBlendMode(d.renderer, SDL_BLENDMODE_BLEND);
    d.open = true;
    // Sprites are rasterised for the screen they are shown on: 1x at 960 px tall, up to 2x.
    Sprites::SetRasterScale(std::clamp(float(d.area.h) / 960.f, 1.f, 2.f));
    RenderBackend::SetRenderer(d.renderer);
    RenderBackend::SetSoftTarget(d.surface);
    RenderBackend::afterDraw = AfterDraw;
    RenderBackend::interpolate = !headless;
    d.lastEnd = SDL_GetPerformanceCounter();
    return true;
}

void Display::SetDrawing(Drawing choice) { g_drawing = choice; }

bool Display::ParseDrawing(const std::string& text, Drawing& out) {
    if (text == "auto")
        out = Drawing::Auto;
    else if (text == "gpu")
        out = Drawing::Gpu;
    else if (text == "raster")
        out = Drawing::Raster;
    else
        return false;
    return true;
}

std::string Display::drawingPath() {
    auto& d = D();
    if (!d.open) return "";
    return d.headless ? "offscreen" : d.raster ? "raster" : "gpu";
}

std::string Display::rendererName() { return D().rendererName; }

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
#ifdef __EMSCRIPTEN__
        SDL_DelEventWatch(&WatchVisibility, nullptr);
#endif
        SDL_DestroyWindow(d.window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    d = DisplayState{};
}

bool Display::IsOpen() { return D().open; }
const std::string& Display::sizeNote() { return SizeNote(); }
bool Display::headless() { return D().headless; }
int Display::width() { return D().width; }
int Display::height() { return D().height; }
Display::PlayArea Display::playArea() {
    auto& d = D();
    return {d.area.x, d.area.y, d.area.w, d.area.h};
}

void Display::PumpEvents() {
    auto& d = D();
    if (!d.open || d.headless) return;
    if (Application::vSync() != d.vsync) {
        d.vsync = Application::vSync();
        if (!d.raster) SDL_RenderSetVSync(d.renderer, d.vsync ? 1 : 0);
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleDisplayEvent(e);
    if (d.raster) FollowWindowSurface();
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
    // With vsync the flip has already waited for the slot. A driver that ignores vsync, a
    // faster display or the raster path (no vsync) must still not run above the target
    // rate: the thread sleeps to just before the slot, then spins the last moment only.
    // In a browser the page's animation frames pace the game; waiting here would only hold
    // up the page.
#ifdef __EMSCRIPTEN__
    target = 0;
#endif
    if (target > 0) {
        float left = target - elapsed();
        if (left > kSpinSeconds)
            std::this_thread::sleep_for(std::chrono::duration<float>(left - kSpinSeconds));
        while (elapsed() < target) {
        }
    }
    // A sleep that ended a little late does not push every later slot back: the frame ends
    // at its slot, so the next wait is that much shorter and the rate stays the target's.
    Uint64 now = SDL_GetPerformanceCounter();
    Uint64 slot = d.lastEnd + Uint64(double(target) * double(freq));
    Uint64 end = target > 0 && now - slot < Uint64(kLateSeconds * double(freq)) ? slot : now;
    float dt = float(double(end - d.lastEnd) / double(freq));
    d.lastEnd = end;
    return dt;  // the host clamps it (World::ClampFrameTime)
}

void Display::WarmUp() {
    auto& d = D();
    if (!d.open || d.headless) return;
    RenderBackend::DrawFrame();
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
    // The whole drawable: the play area's frame between black bars.
    SDL_Surface* shot =
        SDL_CreateRGBSurfaceWithFormat(0, d.width, d.height, 24, SDL_PIXELFORMAT_RGB24);
    SDL_Surface* frame =
        SDL_CreateRGBSurfaceWithFormat(0, d.area.w, d.area.h, 24, SDL_PIXELFORMAT_RGB24);
    if (!shot || !frame) {
        Log::Error("screenshot " + pngPath + ": " + SDL_GetError());
        if (shot) SDL_FreeSurface(shot);
        if (frame) SDL_FreeSurface(frame);
        return false;
    }
    SDL_FillRect(shot, nullptr, SDL_MapRGB(shot->format, 0, 0, 0));
    int rc = 0;
    if (d.headless || d.raster) {
        SDL_SetSurfaceBlendMode(d.surface, SDL_BLENDMODE_NONE);
        rc = SDL_BlitSurface(d.surface, nullptr, frame, nullptr);
    } else {
        // The frame texture, or in a browser the play area (the viewport) of the window.
        if (!d.direct) SDL_SetRenderTarget(d.renderer, d.target);
        rc = SDL_RenderReadPixels(d.renderer, nullptr, SDL_PIXELFORMAT_RGB24, frame->pixels,
                                  frame->pitch);
    }
    SDL_Rect at = d.area;
    if (rc == 0) rc = SDL_BlitSurface(frame, nullptr, shot, &at);
    if (rc == 0) rc = IMG_SavePNG(shot, pngPath.c_str());
    SDL_FreeSurface(frame);
    SDL_FreeSurface(shot);
    if (rc != 0) {
        Log::Error("screenshot " + pngPath + ": cannot write the PNG (" + IMG_GetError() + ")");
        return false;
    }
    Log::Info("screenshot " + pngPath);
    return true;
}

SDL_Window* DisplayWindow() { return D().window; }
