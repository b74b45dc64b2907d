// Application state: screen size, frame rate, quitting, pause, data directory.
#include "platform/core/app.h"

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace {
struct AppState {
    int width = 540, height = 960;
    bool quit = false;
    int fps = 60;
    bool vsync = true;
    bool paused = false;
    bool headless = false;
    std::string dataDir;  // none until the game (or a tool) names one
};
AppState& S() {
    static AppState s;
    return s;
}
}  // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
void Screen::SetSize(int w, int h) {
    S().width = w > 0 ? w : 1;
    S().height = h > 0 ? h : 1;
}

Application::Platform Application::platform() { return Platform::Desktop; }
void Application::Quit() { S().quit = true; }
bool Application::quitRequested() { return S().quit; }
int Application::targetFrameRate() { return S().fps; }
void Application::SetTargetFrameRate(int fps) { S().fps = fps; }
bool Application::vSync() { return S().vsync; }
void Application::SetVSync(bool on) { S().vsync = on; }
bool Application::isPaused() { return S().paused; }
bool Application::headless() { return S().headless; }
void Application::SetHeadless(bool h) { S().headless = h; }
const std::string& Application::dataDir() { return S().dataDir; }
void Application::SetDataDir(const std::string& dir) { S().dataDir = dir; }

void Application::SetPaused(bool paused) {
    if (S().paused == paused) return;
    S().paused = paused;
    if (!World::HasCurrent()) return;
    World::Current().ForEachComponent([paused](Component& c) { c.OnApplicationPause(paused); });
}
