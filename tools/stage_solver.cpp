// Plays the stage scene as a simple player would: presses start, then keeps drawing a
// rope under the rising sun until it reaches the goal, and writes the input as a replay.
//   stage_solver OUT.json [--scene main] [--frames N]
// Exit code 0 when the stage was cleared.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/app.h"
#include "platform/camera.h"
#include "platform/facilities.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/replay.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/world.h"
#include "play/BallController.h"
#include "play/GameMaster.h"
#include "rope/RopeBehavior.h"

namespace {
Replay g_replay;
World* g_world = nullptr;

// Pointer events are written in world units, so a replay draws in the same place wherever
// the camera has climbed to.
void Record(const char* type, Vector2 pos) {
    ReplayEvent e;
    e.frame = g_world->frameCount + 1;
    e.type = type;
    Vector3 w = Camera::main()->ScreenToWorldPoint({pos.x, pos.y, 0});
    e.pos = {std::round(w.x * 100) / 100, std::round(w.y * 100) / 100};
    e.world = true;
    g_replay.Add(e);
}

Vector2 ToScreen(Vector2 w) {
    Vector3 s = Camera::main()->WorldToScreenPoint({w.x, w.y, 0});
    return {std::round(s.x), std::round(s.y)};
}

// One stroke in progress: frames since the finger went down, and its two ends.
struct Stroke {
    bool active = false;
    int frame = 0;
    Vector2 from, to;
};
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: stage_solver OUT.json [--scene NAME] [--frames N]\n");
        return 2;
    }
    std::string out = argv[1], scene = "main";
    long maxFrames = 1800;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--scene"))
            scene = argv[i + 1];
        else if (!std::strcmp(argv[i], "--frames"))
            maxFrames = std::atol(argv[i + 1]);
    }
    Log::SetDestination("");
    auto data = std::filesystem::temp_directory_path() / "sunrise-solver";
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    Settings::Open(data.string());
    Application::SetHeadless(true);
    Random::SetSeed(1);
    World world(SUNRISE_ASSET_DIR);
    g_world = &world;
    if (!world.LoadSceneNow(scene)) return 2;
    Input::SetRecorder(&Record);

    const float g = 9.81f * 3;
    const int kStrokeFrames = 6;
    Stroke stroke;
    bool cleared = false;
    for (long frame = 1; frame <= maxFrames; ++frame) {
        auto* gm = FindObjectOfType<GameMaster>();
        if (frame == 10) {
            ReplayEvent click;
            click.frame = frame;
            click.type = "click";
            click.target = "Canvas/StartPanel/Card/StartButton";
            g_replay.Add(click);
            ApplyReplayEvent(click, nullptr);
        }
        GameObject* ballObj = FindWithTag("Ball");
        if (gm && gm->status == GameMaster::STATUS::START && ballObj) {
            auto* ball = ballObj->GetComponent<BallController>();
            Vector3 p = ballObj->transform().position();
            float vy = ball->rb->velocity().y;
            bool ropeWaiting = false;
            for (auto* r : FindObjectsOfType<RopeBehavior>())
                ropeWaiting = ropeWaiting || !r->isBreaking;
            if (stroke.active) {
                ++stroke.frame;
                // Two frames for the anchor and then the rope to appear, then the moves.
                if (stroke.frame > 2 && stroke.frame <= 2 + kStrokeFrames) {
                    float t = static_cast<float>(stroke.frame - 2) / kStrokeFrames;
                    Input::PointerMove(ToScreen(stroke.from + (stroke.to - stroke.from) * t));
                } else if (stroke.frame > 2 + kStrokeFrames) {
                    Input::PointerUp(ToScreen(stroke.to));
                    stroke.active = false;
                }
            } else if (!ropeWaiting && vy > 2.5f) {
                // Under the top of this rise, placed before the sun comes back down.
                float apexBottom = p.y + vy * vy / (2 * g) - 0.45f;
                float ropeY = apexBottom - 0.4f;
                if (p.y - 0.45f > ropeY + 0.15f) {
                    stroke = {true, 0, {p.x - 1.4f, ropeY}, {p.x + 1.4f, ropeY}};
                    Input::PointerDown(ToScreen(stroke.from));
                }
            }
        }
        world.Frame(1.0f / 60.0f);
        if (gm && gm->status == GameMaster::STATUS::CLEARED) cleared = true;
        if (cleared && gm && gm->clearPanel && gm->clearPanel->activeSelf()) {
            std::printf("cleared; clear panel at frame %ld\n", frame);
            break;
        }
    }
    Input::SetRecorder(nullptr);
    g_replay.Save(out);
    Settings::Close();
    return cleared ? 0 : 1;
}
