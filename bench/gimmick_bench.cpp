// Frames of a crowded gimmick field: the gallery scene (every template once) plus a grid of
// moving, spinning rocks and moving bouncing walls with the sun bouncing among them. Each
// gimmick writes its placement every frame, so this is the per-frame cost of the gimmick
// base and of the physics re-placing their bodies. Goal: under 2.5 ms a frame for 120
// moving gimmicks in a release build (about 1.9 ms here; 5.5 ms before gimmicks carried
// kinematic bodies and their static colliders were rebuilt every frame).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "gimmick/MoveObjectController.h"
#include "gimmick/RockController.h"
#include "platform/core/app.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/storage/settings.h"

namespace {
void BM_MovingGimmickField(benchmark::State& state) {
    Log::SetDestination("");
    Application::SetHeadless(true);
    auto data = std::filesystem::temp_directory_path() / "sunrise-bench-gimmicks";
    std::filesystem::create_directories(data);
    Settings::Open(data.string());
    World world(SUNRISE_ASSET_DIR);
    world.LoadSceneNow("GimmickGallery");
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        const char* path = i % 2 ? "Yokai/BoundWalls/boundWall_2" : "Yokai/Rocks/Rock_1";
        GameObject* g = Instantiate(TemplateRef(path));
        g->transform().SetPosition({float(i % 12) - 5.5f, float(i / 12) * 1.5f - 20, 0});
        auto* m = g->GetComponentInChildren<MoveObjectController>();
        m->moveX = 6;
        m->speedX = 1 + float(i % 5) * 0.3f;
        if (auto* rock = dynamic_cast<RockController*>(m)) rock->RotateSpeed = 2;
    }
    GameObject* sun = Instantiate(TemplateRef("Prefabs/Ball"));
    sun->transform().SetPosition({0.2f, -10, 0});
    for (int i = 0; i < 10; ++i) world.Frame(1.0f / 60.0f);
    for (auto _ : state) world.Frame(1.0f / 60.0f);
    state.counters["gimmicks"] = count;
    Settings::Close();
}
BENCHMARK(BM_MovingGimmickField)->Arg(30)->Arg(120)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
