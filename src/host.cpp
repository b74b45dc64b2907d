// Executable glue; see host.h.
#include "host.h"

#include "platform/core/app.h"
#include "platform/core/input.h"
#include "platform/core/random.h"
#include "platform/core/replay.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/window.h"
#include "stage/PlayedStage.h"

namespace {
Replay* g_recording = nullptr;
World* g_recordWorld = nullptr;

void Record(const char* type, Vector2 pos) {
    if (!g_recording || !g_recordWorld) return;
    ReplayEvent e;
    e.frame = g_recordWorld->frameCount + 1;
    e.type = type;
    e.pos = pos;
    g_recording->Add(e);
}
}  // namespace

bool StartHost(const LaunchOptions& options) {
    if (options.seed) Random::SetSeed(*options.seed);
    if (options.stage) {
        // As the stage-select map starts a stage.
        PlayedStage::Current().stageNo = *options.stage;
        PlayedStage::Current().createStage = true;
    }
    // A portrait game: whatever the window's shape, the play area keeps the canvas's shape.
    Vector2 canvas =
        World::HasCurrent() ? World::Current().project().canvasReference : Vector2{1080, 1920};
    float aspect = canvas.y > 0 ? canvas.x / canvas.y : 9.f / 16.f;
    return Display::Init(options.headless, options.width, options.height, aspect,
                         options.shrinkToFit);
}

std::string HostSizeNote() { return Display::sizeNote(); }
void PumpHostEvents() { Display::PumpEvents(); }
void RequestHostRender() { Display::RequestRender(); }
float EndHostFrame() { return Display::EndFrame(); }
bool SaveHostScreenshot(const std::string& pngPath) { return Display::SaveScreenshot(pngPath); }
void StopHost() { Display::Shutdown(); }

void StartRecording(Replay* into, World* world) {
    g_recording = into;
    g_recordWorld = world;
    Input::SetRecorder(&Record);
}

void StopRecording() {
    Input::SetRecorder(nullptr);
    g_recording = nullptr;
    g_recordWorld = nullptr;
}

Vector2 WorldToScreenOfMainCamera(Vector2 world) {
    Camera* cam = Camera::main();
    if (!cam) return world;
    Vector3 s = cam->WorldToScreenPoint({world.x, world.y, 0});
    return {s.x, s.y};
}
