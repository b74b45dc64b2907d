// Plays the stage scene as a simple player would: presses start, then keeps drawing a
// rope under the sun until it reaches the goal, and writes the input as a replay with
// world-space pointer events.
//   stage_solver OUT.json [--scene main] [--frames N] [--gaps S,S,...]
// --gaps: seconds from each bounce to the next stroke, used in turn; without it each
// stroke starts as soon as the sun rises again. Exit code 0 when the stage was cleared.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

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

// Pointer events are kept in world units, so a moving camera cannot shift them.
void Record(const char* type, Vector2 screen) {
    ReplayEvent e;
    e.frame = g_world->frameCount + 1;
    e.type = type;
    Vector3 w = Camera::main()->ScreenToWorldPoint({screen.x, screen.y, 0});
    e.pos = {std::round(w.x * 100) / 100, std::round(w.y * 100) / 100};
    e.world = true;
    g_replay.Add(e);
}

Vector2 ToScreen(Vector2 w) {
    Vector3 s = Camera::main()->WorldToScreenPoint({w.x, w.y, 0});
    return {s.x, s.y};
}

std::vector<float> ParseGaps(const char* list) {
    std::vector<float> gaps;
    for (const char* p = list; *p;) {
        char* end = nullptr;
        float v = std::strtof(p, &end);
        if (end == p || v < 0) return {};
        gaps.push_back(v);
        p = *end == ',' ? end + 1 : end;
    }
    return gaps;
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
    std::vector<float> gaps;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--scene"))
            scene = argv[i + 1];
        else if (!std::strcmp(argv[i], "--frames"))
            maxFrames = std::atol(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--gaps") && (gaps = ParseGaps(argv[i + 1])).empty()) {
            std::fprintf(stderr, "stage_solver: --gaps wants seconds separated by commas\n");
            return 2;
        }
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
    const float radius = 0.45f;
    const int kStrokeFrames = 6;
    // From the press to the placed rope: anchor, rope, the moves, the release.
    const float kPlaceTime = (3 + kStrokeFrames) / 60.0f;
    Stroke stroke;
    bool awaitingBounce = false;  // a stroke was let go; its rope has not broken yet
    long bounceFrame = -1;
    size_t bounces = 0;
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
            if (awaitingBounce && !ropeWaiting && !stroke.active) {
                awaitingBounce = false;
                bounceFrame = frame;
            }
            if (stroke.active) {
                ++stroke.frame;
                // Two frames for the anchor and then the rope to appear, then the moves.
                if (stroke.frame > 2 && stroke.frame <= 2 + kStrokeFrames) {
                    float t = static_cast<float>(stroke.frame - 2) / kStrokeFrames;
                    Input::PointerMove(ToScreen(stroke.from + (stroke.to - stroke.from) * t));
                } else if (stroke.frame > 2 + kStrokeFrames) {
                    Input::PointerUp(ToScreen(stroke.to));
                    stroke.active = false;
                    awaitingBounce = true;
                }
            } else if (!ropeWaiting && !awaitingBounce) {
                bool go = false;
                float ropeY = 0, sunBottom = p.y - radius;
                if (gaps.empty() || bounceFrame < 0) {
                    // Under the top of this rise, placed before the sun comes back down.
                    go = vy > 2.5f;
                    ropeY = p.y + vy * vy / (2 * g) - radius - 0.4f;
                } else if (frame - bounceFrame >= std::lround(gaps[bounces % gaps.size()] * 60)) {
                    // Under where the sun will be when the rope is placed, or under the top
                    // of its rise when that is still to come. A rope being drawn lets the
                    // sun through, so it may cross the sun's way up.
                    float t = vy > 0 ? std::max(kPlaceTime, vy / g) : kPlaceTime;
                    sunBottom = p.y + vy * kPlaceTime - g * kPlaceTime * kPlaceTime / 2 - radius;
                    ropeY = std::min(sunBottom, p.y + vy * t - g * t * t / 2 - radius) - 0.4f;
                    go = true;
                }
                if (go && sunBottom > ropeY + 0.15f) {
                    stroke = {true, 0, {p.x - 1.4f, ropeY}, {p.x + 1.4f, ropeY}};
                    Input::PointerDown(ToScreen(stroke.from));
                    if (bounceFrame >= 0) ++bounces;
                    bounceFrame = -1;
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
