// Frame cost of the stage scene with 10, 50 and 200 placed ropes: the player's drawing must
// not make every later frame much dearer than the same shapes would as plain static blocks.
// Ropes are drawn as a player would (press, drag, let go) on a grid over the stage, with
// the thrown objects taken away so that none breaks.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "platform/core/app.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/physics/detail/physics_world.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/storage/settings.h"
#include "platform/ui/ui.h"
#include "play/BallController.h"
#include "play/GameMaster.h"
#include "rope/RopeBehavior.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;

Vector2 ScreenOf(Vector2 w) {
    Vector3 s = Camera::main()->WorldToScreenPoint({w.x, w.y, 0});
    return {s.x, s.y};
}

struct Stage {
    std::unique_ptr<World> world;
    std::filesystem::path data = std::filesystem::temp_directory_path() / "sunrise-rope-bench";

    explicit Stage(int ropes) {
        Log::SetDestination("");
        Application::SetHeadless(true);
        Screen::SetSize(540, 960);
        Random::SetSeed(3);
        std::filesystem::remove_all(data);
        Settings::Open(data.string());
        world = std::make_unique<World>(SUNRISE_ASSET_DIR);  // a fresh world plays stage 1, unbuilt
        world->LoadSceneNow("main");
        Step(2);
        UI::ClickObject(FindObject("Canvas/StartPanel/Card/StartButton"));
        Step(120);
        for (auto* b : FindObjectsOfType<BallController>()) Destroy(b->gameObject());
        Step(1);
        // A grid of strokes 1.2 units long inside the view: 5 across, rows 0.28 apart.
        for (int i = 0; i < ropes; ++i) {
            Vector2 a{-4.0f + (i % 5) * 1.6f, -6.2f + (i / 5) * 0.28f};
            Vector2 b = a + Vector2{1.2f, 0.05f};
            Input::PointerDown(ScreenOf(a));
            Step(3);
            for (int m = 1; m <= 3; ++m) {
                Input::PointerMove(ScreenOf(a + (b - a) * (m / 3.f)));
                Step(1);
            }
            Input::PointerUp(ScreenOf(b));
            Step(1);
        }
        Step(60);  // settled: nothing placed moves any more
    }
    ~Stage() {
        world.reset();
        Settings::Close();
        std::filesystem::remove_all(data);
    }
    void Step(int n) {
        for (int i = 0; i < n; ++i) world->Frame(kFrame);
    }
};

// What Box2D holds after the run: bodies, the awake ones among them, and contacts.
void CountBox2D(benchmark::State& state) {
    b2World& w = PhysicsWorld::Current()->box2d();
    int awake = 0;
    for (b2Body* b = w.GetBodyList(); b; b = b->GetNext()) awake += b->IsAwake() ? 1 : 0;
    state.counters["bodies"] = w.GetBodyCount();
    state.counters["awake"] = awake;
    state.counters["contacts"] = w.GetContactCount();
}

void BM_FrameWithPlacedRopes(benchmark::State& state) {
    Stage stage(static_cast<int>(state.range(0)));
    state.counters["ropes"] = static_cast<double>(FindObjectsOfType<RopeBehavior>().size());
    for (auto _ : state) stage.Step(1);
    CountBox2D(state);
}
BENCHMARK(BM_FrameWithPlacedRopes)
    ->Arg(0)
    ->Arg(10)
    ->Arg(50)
    ->Arg(200)
    ->Unit(benchmark::kMicrosecond);

// The yardstick for ropes that have stopped moving: plain static blocks of a rope's size on
// the same grid, with nothing but a collider each. A placed rope is four shapes (its body,
// its touch area and its two end points), so 200 ropes compare with 800 blocks.
void BM_FrameWithStaticBlocks(benchmark::State& state) {
    Stage stage(0);
    const int blocks = static_cast<int>(state.range(0));
    for (int i = 0; i < blocks; ++i) {
        GameObject* o = CreateGameObject("Block");
        o->transform().SetPosition({-3.4f + (i % 5) * 1.6f, -6.2f + (i / 5) * 0.07f, 0});
        o->AddComponent<BoxCollider2D>()->SetSize({1.2f, 0.1f});
    }
    stage.Step(60);
    for (auto _ : state) stage.Step(1);
    CountBox2D(state);
}
BENCHMARK(BM_FrameWithStaticBlocks)
    ->Arg(0)
    ->Arg(10)
    ->Arg(50)
    ->Arg(200)
    ->Arg(800)
    ->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
