// Cost of one game sound as the callers make it: find the sound-effect player by type in a
// stage-sized scene, then play a one-shot on the dummy audio device.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "feedback/SeManager.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"

namespace {

void BM_FindPlayerAndPlayOneShot(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Log::SetDestination("");
    // The real asset root: the player template and its generated clips.
    World world(SUNRISE_ASSET_DIR);
    world.CreateScene("bench", 0);
    for (int64_t i = 0; i < state.range(0); ++i) CreateGameObject("Prop");
    Instantiate(TemplateRef("Prefabs/SeManager"));
    world.Frame(0.016f);
    int frame = 0;
    for (auto _ : state) {
        if (auto* se = FindObjectOfType<SeManager>()) se->playCollide();
        // Advance a frame now and then so one-shots finish and channels free up, as in play.
        if (++frame % 8 == 0) world.Frame(0.016f);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindPlayerAndPlayOneShot)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
