// Engine-private: the SDL side of rendering shared by the display, the sprite loader and the
// render system — the current SDL renderer, atlas pages, fonts and the frame painter.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/graphics.h"

// A rasterised picture (a whole SVG or PNG). Its pixels stay on the CPU so the textures can
// be rebuilt when the renderer changes (window recreated, headless surface resized).
struct SpriteImage {
    std::string file;  // for messages
    // ABGR8888 (bytes R, G, B, A), straight alpha. An SVG whose size is known from its root
    // element is rasterised on first use (EnsurePixels), so runs that never draw never pay.
    SDL_Surface* surface = nullptr;
    SDL_Surface* premultiplied = nullptr;  // the same pixels premultiplied (offscreen drawing)
    bool opaque = false;                   // every pixel of `premultiplied` has alpha 255
    bool opaqueInside = false;             // every pixel but those on its edges
    float rasterScale = 1;                 // surface pixels per source pixel
    int rasterW = 0, rasterH = 0;          // surface size to rasterise to, when still pending
    bool failed = false;                   // rasterising failed (reported once)
    // Where it lives on the GPU for renderer generation `generation`.
    unsigned generation = 0;
    SDL_Texture* texture = nullptr;  // an atlas page or its own texture
    SDL_Rect placed{0, 0, 0, 0};     // its pixels inside `texture`
    int textureW = 0, textureH = 0;
    // An SVG of known size can be rasterised again at the size it is shown (RasterFor):
    // those rasters live in `sized`, one per size step, each a picture of its own.
    bool resizable = false;
    float sourceW = 0, sourceH = 0;  // in source pixels
    // A built-in drawn from a coverage function at any square size (else the SVG file).
    float (*coverage)(float, float, int) = nullptr;
    std::vector<std::unique_ptr<SpriteImage>> sized;
    // A sized raster's bookkeeping: its size step, when it was last drawn, and the exact
    // scale asked for since frame `askedSince` (settled: rasterised at it).
    int step = 0;
    // Offscreen: texel boxes found to hold one value throughout (or not).
    struct Uniform {
        int x0, y0, x1, y1;
        bool same;
    };
    std::vector<Uniform> uniform;
    unsigned long lastUsed = 0;
    float asked = 0;
    unsigned long askedSince = 0;
    ~SpriteImage();
};

namespace RenderBackend {
// The renderer everything draws with; null when no display is open.
SDL_Renderer* renderer();
// Bumped whenever the renderer is replaced: cached textures of older generations are stale.
unsigned generation();
// Set by the display when it creates or destroys its renderer.
void SetRenderer(SDL_Renderer* r);

// Headless: frames are drawn by the offscreen rasteriser into this ARGB8888 surface (null:
// through the renderer).
void SetSoftTarget(SDL_Surface* s);
// Offscreen frames start from their last layer that covers the target opaquely (on by
// default); off, every layer is drawn (comparisons in tests).
void SetHiddenLayerSkip(bool on);

// Makes sure `img` has a texture for the current renderer (packing it into an atlas page
// when it is small enough). False when it cannot be uploaded.
bool Upload(SpriteImage& img);
// Drops every atlas page and glyph (renderer going away).
void ReleaseTextures();

// Output size in pixels of the current target.
int targetWidth();
int targetHeight();

// Draws one frame of the current world to the current target (cameras, then screen drawers).
void DrawFrame();
// Called by the display after a frame is drawn (windowed: presents; headless: nothing).
extern std::function<void()> afterDraw;
// Windowed: bodies are drawn between their physics steps (headless frames show them exactly
// where the physics put them).
extern bool interpolate;

// Registered drawers and this frame's one-shot items (kept by graphics.cpp).
struct DrawerEntry {
    Drawer* drawer;
    Graphics::Space space;
    long order;
};
const std::vector<DrawerEntry>& Drawers();
struct SubmitEntry {
    Graphics::Space space;
    int sortingOrder;
    float z;
    long order;
    std::function<void(Painter&)> draw;
};
std::vector<SubmitEntry>& Submits();
void SetLastFrameStats(const Graphics::FrameStats& s);

// A white anti-aliased disc whose nine-slice border is its radius (rounded rectangles).
SpriteRef Disc();
// Rasterises a pending picture; false (after one error line) when it cannot be.
bool EnsurePixels(SpriteImage& img);
// The raster of `img` to draw it at `scale` device pixels per source pixel: for a resizable
// picture one made at about that scale (in steps of Graphics::SizedRasterSteps per octave,
// made exact once the scale holds still), else `img` itself. Within the memory budget
// (Graphics::MaxSizedRasterBytes) the least recently drawn rasters make room; when the
// budget is spent by this frame's own, the closest raster already made is used.
SpriteImage& RasterFor(SpriteImage& img, float scale);
// Starts a frame on a w x h target: a new target size drops every sized raster (they are
// made again at the new size as drawn).
void BeginRasterFrame(int w, int h);
// Bytes held by sized rasters (tests, tuning).
size_t sizedRasterBytes();
// Drops the sized rasters of `img` (it is going away).
void ForgetSizedRasters(SpriteImage& img);
// Wraps a surface (taken over) as a picture for built-ins and tests.
std::shared_ptr<SpriteImage> MakeImage(SDL_Surface* surface, const std::string& name,
                                       float rasterScale);
}  // namespace RenderBackend

// Applies one window event to input, application and screen state (window.cpp).
void HandleDisplayEvent(const SDL_Event& e);
// The display's window, or null (headless or closed).
SDL_Window* DisplayWindow();
