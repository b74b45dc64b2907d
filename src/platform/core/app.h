// Application and device: screen size, frame rate, quitting, platform query, pause and
// resume, and the device's vibration support.
#pragma once

#include <string>

namespace Screen {
int width();
int height();
void SetSize(int width, int height);
}  // namespace Screen

namespace Application {
enum class Platform { Desktop, Android };
Platform platform();
void Quit();
bool quitRequested();
int targetFrameRate();
void SetTargetFrameRate(int fps);
bool vSync();
void SetVSync(bool on);
bool isPaused();
// Delivers OnApplicationPause(paused) to every behaviour (between frames).
void SetPaused(bool paused);
bool headless();
void SetHeadless(bool headless);
// The data directory: settings, logs and analytics live here. Empty until set (the game
// always sets it): a tool or test that never does writes no analytics file anywhere,
// rather than into whatever folder it was started from.
const std::string& dataDir();
void SetDataDir(const std::string& dir);
}  // namespace Application

namespace Device {
bool SupportsVibration();
void SetSupportsVibration(bool supported);  // desktop: configurable, for tests
void Vibrate();                             // the device's default vibration
}  // namespace Device
