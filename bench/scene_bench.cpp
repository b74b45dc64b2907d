// Frame cost of the scene core: 1,000 behaviours each stepping per frame and looking up
// another behaviour by type, as game behaviours find the stage controller.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"

namespace {
class BenchTarget : public Behaviour {
    SUNRISE_TYPE(BenchTarget)
  public:
    int hits = 0;
};
SUNRISE_DEFINE_TYPE(BenchTarget, Behaviour, )

class BenchWalker : public Behaviour {
    SUNRISE_TYPE(BenchWalker)
  public:
    float phase = 0;
    void Update() override {
        phase += 0.016f;
        transform().SetLocalPosition({phase, 0, 0});
        if (auto* t = FindObjectOfType<BenchTarget>()) ++t->hits;
    }
};
SUNRISE_DEFINE_TYPE(BenchWalker, Behaviour, )

void BM_FrameWithBehaviours(benchmark::State& state) {
    Log::SetDestination("");
    auto dir = std::filesystem::temp_directory_path() / "sunrise-bench-assets";
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(std::string(SUNRISE_ASSET_DIR) + "/project.json",
                               dir / "project.json",
                               std::filesystem::copy_options::overwrite_existing);
    World world(dir.string());
    world.CreateScene("bench", 0);
    CreateGameObject("Target")->AddComponent<BenchTarget>();
    for (int64_t i = 0; i < state.range(0); ++i) CreateGameObject("W")->AddComponent<BenchWalker>();
    world.Frame(0.016f);
    for (auto _ : state) world.Frame(0.016f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithBehaviours)->Arg(1000)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
