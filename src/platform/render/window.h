// The display: a window on the desktop (or an offscreen surface when headless), events from
// the window to the input and application state, frame pacing, presenting and screenshots.
#pragma once

#include <string>

namespace Display {
// How windowed frames reach the screen. Auto: through SDL's accelerated renderer where the
// GPU is real; where that renderer is a software OpenGL (llvmpipe, softpipe, swrast) or
// there is no accelerated one, our own rasteriser (the offscreen path) draws into the
// window's surface instead, which costs a small part of what a software GPU does.
enum class Drawing { Auto, Gpu, Raster };
// Taken by the next Init (windowed only; headless frames always use the rasteriser).
void SetDrawing(Drawing choice);
// Reads "auto", "gpu" or "raster"; false for anything else.
bool ParseDrawing(const std::string& text, Drawing& out);
// The path the open display draws with: "gpu", "raster" or "offscreen" (headless), and
// the renderer it found, e.g. "opengl: llvmpipe (LLVM 15.0.6, 256 bits)" ("" headless).
std::string drawingPath();
std::string rendererName();
// Opens a resizable, HiDPI-aware window of `width` x `height` points, or, headless, an
// offscreen software surface of that many pixels. With a `playAreaAspect` (width / height)
// the game is drawn in the largest rectangle of that shape centred in the window, between
// black bars, whatever the window's shape: Screen's size is that play area's, pointer
// positions are given inside it, and a press on a bar is ignored. 0: the whole window.
// Sets the sprite raster scale. False after an error line when SDL cannot provide either.
// With `shrinkToFit`, a window larger than the desktop's usable area opens smaller, same
// shape, so that all of it shows (a 960-point-tall window on a 768-pixel screen).
// Whatever is asked, an offscreen surface is at most MaxOffscreenSide pixels a side and a
// window fits the desktop's usable area (same shape, one error line; see sizeNote()).
bool Init(bool headless, int width = 540, int height = 960, float playAreaAspect = 0,
          bool shrinkToFit = false);
constexpr int MaxOffscreenSide = 4096;
// Why the last Init opened smaller than asked ("16384x16384 is larger than ..."), or "".
const std::string& sizeNote();
// `width` x `height` scaled down, keeping the shape, to fit within `maxWidth` x `maxHeight`
// (never up, never below 1).
void FitWithin(int& width, int& height, int maxWidth, int maxHeight);
void Shutdown();
bool IsOpen();
bool headless();

// Windowed: polls the window's events and feeds them to Input, Application (quit, pause on
// minimise or focus loss, resume on restore) and Screen (resize). Headless: does nothing.
// Call once before each World::Frame.
void PumpEvents();

// Headless frames are not drawn unless asked for: this makes the next frame draw.
void RequestRender();
// Whether the render system draws this frame (windowed: always; headless: when requested).
bool ShouldRender();

// Windowed: waits for the rest of the frame's time at Application::targetFrameRate()
// (vsync follows Application::vSync()) and returns the seconds since the previous call,
// for the next World::Frame. The wait sleeps: where the flip waited for the display's
// vsync the slot is already reached; otherwise the thread sleeps to just before the slot
// and spins at most a fraction of a millisecond. Headless: returns 1 / target frame rate
// at once.
float EndFrame();

// Windowed: draws the current scene once without showing it, so that the pictures it shows
// are rasterised now (a scene load) rather than in its first frame. Headless: nothing.
void WarmUp();

// Writes the last rendered frame as a PNG. Headless, when nothing was drawn since the last
// frame ran, the current scene is drawn first. False after an error line on failure.
bool SaveScreenshot(const std::string& pngPath);

// Drawable size in pixels (the whole window, bars included).
int width();
int height();
// The play area inside the drawable, in pixels from its top-left corner.
struct PlayArea {
    int x, y, width, height;
};
PlayArea playArea();
}  // namespace Display
