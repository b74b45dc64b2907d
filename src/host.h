// The executable's glue between the frame loop and the display, the UI and the game:
// start-up options that the stage-select map would otherwise set, window events,
// rendering requests, screenshots and input recording.
#pragma once

#include <optional>
#include <string>

#include "platform/core/math.h"

class Replay;
class World;

struct LaunchOptions {
    std::optional<unsigned> seed;
    std::optional<int> stage;
    bool headless = false;
    bool screenshot = false;
    int width = 540, height = 960;  // window or offscreen pixels; the play area fits inside
    bool shrinkToFit = false;       // a window larger than the desktop opens smaller
};

bool StartHost(const LaunchOptions& options);
// Why the display opened smaller than asked (too large for the desktop or for an offscreen
// target), or "".
std::string HostSizeNote();
void PumpHostEvents();
void RequestHostRender();
// Waits out the rest of a windowed frame; returns the seconds since the previous frame.
float EndHostFrame();
bool SaveHostScreenshot(const std::string& pngPath);
void StopHost();

// Records pointer, back, pause and resume events into `into` at the frame they apply to.
void StartRecording(Replay* into, World* world);
void StopRecording();

// World point to screen pixels through the main camera (identity without a camera).
Vector2 WorldToScreenOfMainCamera(Vector2 world);
