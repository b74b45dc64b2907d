// The first frame of every shipped stage: the stage scene loaded as the map starts it
// (--stage N), then the simulation time of its first frame (every Start runs there) and of
// the frames after it. Goal: no stage's first frame over 1 ms. Each repetition plays every
// stage once; the manual time is the worst first frame, and the counters say which stage
// it was, what the median first frame and the steady frame after it cost, and the worst
// second frame (where the built gimmicks' own Start runs).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/core/app.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/storage/settings.h"
#include "play/GameMaster.h"
#include "stage/Stage.h"

namespace {
void BM_WorstFirstFrameOfEveryStage(benchmark::State& state) {
    Log::SetDestination("");
    Application::SetHeadless(true);
    auto data = std::filesystem::temp_directory_path() / "sunrise-bench-first-frame";
    std::filesystem::create_directories(data);
    Settings::Open(data.string());
    World world(SUNRISE_ASSET_DIR);
    const int stages = Stage::Count();
    double worst = 0, medianFirst = 0, steady = 0, worstSecond = 0;
    int worstStage = 0;
    for (auto _ : state) {
        std::vector<double> firsts, laters;
        worst = 0, worstSecond = 0;
        for (int no = 1; no <= stages; ++no) {
            GameMaster::stageNo = no;
            GameMaster::createStage = true;
            world.LoadSceneNow("main");
            world.Frame(1 / 60.f);
            double first = world.lastFrameTimes.simulation;
            firsts.push_back(first);
            if (first > worst) worst = first, worstStage = no;
            for (int i = 0; i < 5; ++i) {
                world.Frame(1 / 60.f);
                laters.push_back(world.lastFrameTimes.simulation);
                if (i == 0) worstSecond = std::max(worstSecond, laters.back());
            }
        }
        state.SetIterationTime(worst);
        std::sort(firsts.begin(), firsts.end());
        std::sort(laters.begin(), laters.end());
        medianFirst = firsts[firsts.size() / 2];
        steady = laters[laters.size() / 2];
    }
    state.counters["worst_stage"] = worstStage;
    state.counters["median_first_ms"] = medianFirst * 1e3;
    state.counters["median_later_ms"] = steady * 1e3;
    state.counters["worst_second_ms"] = worstSecond * 1e3;
    state.counters["stages"] = stages;
    Settings::Close();
}
BENCHMARK(BM_WorstFirstFrameOfEveryStage)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
}  // namespace

BENCHMARK_MAIN();
