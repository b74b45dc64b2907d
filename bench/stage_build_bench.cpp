// Building the largest shipped stage record into the stage scene: CreateGimmick from the
// record to every object created and ready for its first frame. Goal: at most 5 ms.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "builder/GimmickCreator.h"
#include "platform/core/app.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/storage/settings.h"
#include "stage/Stage.h"

namespace {
// The shipped record with the most entries.
int LargestStage() {
    int best = 1;
    size_t most = 0;
    for (int no = 1; no <= Stage::Count(); ++no) {
        auto s = Stage::Load(no);
        size_t n =
            s ? s->gimmicks.size() + s->ropes.size() + s->walls.size() + s->devices.size() : 0;
        if (n > most) most = n, best = no;
    }
    return best;
}

void BM_BuildLargestStage(benchmark::State& state) {
    Log::SetDestination("");
    Application::SetHeadless(true);
    auto data = std::filesystem::temp_directory_path() / "sunrise-bench-build";
    std::filesystem::create_directories(data);
    Settings::Open(data.string());
    World world(SUNRISE_ASSET_DIR);
    const int stage = LargestStage();
    size_t built = 0;
    for (auto _ : state) {
        state.PauseTiming();
        world.LoadSceneNow("main");  // a fresh stage scene, not yet built
        auto* creator = FindObjectOfType<GimmickCreator>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(creator->CreateGimmick(stage));
        state.PauseTiming();
        built = FindObject("FieldObject")->children().size();
        state.ResumeTiming();
    }
    state.counters["stage"] = stage;
    state.counters["objects"] = static_cast<double>(built);
    Settings::Close();
}
BENCHMARK(BM_BuildLargestStage)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
