// Start-up cost: from the launch scene to the first interactive frame of the stage (the stage
// scene built, its start panel up). "Cold" is the process's first start, with every template,
// picture and font still to load; "Warm" repeats it with those caches filled, which is what a
// scene change costs later. The executable's own cold start, with the first frame drawn, is
// measured with: time build/release/sunrise --headless --frames 2 --data-dir DIR --screenshot
// out.png
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "platform/core/app.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/storage/settings.h"
#include "play/GameMaster.h"

namespace {
bool StagePanelUp() {
    auto* gm = FindObjectOfType<GameMaster>();
    return gm && gm->startPanel && gm->startPanel->activeInHierarchy();
}

// One app start on an empty data directory; returns the frames it took.
int StartOnce() {
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() / ("sunrise-bench-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    Settings::Open(dir.string());
    int frames = 0;
    {
        World world(SUNRISE_ASSET_DIR);
        world.LoadSceneNow(world.project().scenes.front());
        while (!StagePanelUp() && frames < 20) {
            world.Frame(1.0f / 60.0f);
            ++frames;
        }
    }
    Settings::Close();
    std::filesystem::remove_all(dir);
    return frames;
}

void BM_LaunchToStageStartPanel(benchmark::State& state) {
    Log::SetDestination("");
    Application::SetHeadless(true);
    int frames = 0;
    for (auto _ : state) frames = StartOnce();
    state.counters["frames"] = frames;
}
BENCHMARK(BM_LaunchToStageStartPanel)
    ->Name("Cold/LaunchToStageStartPanel")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LaunchToStageStartPanel)
    ->Name("Warm/LaunchToStageStartPanel")
    ->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
