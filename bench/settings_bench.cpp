// Stored-settings latency on a real database file: durable writes, reads, the write-out
// and a stored record round trip, as the game does them (one call at a time).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "platform/core/log.h"
#include "platform/storage/settings.h"
#include "progress/ClearStageController.h"

namespace {
// The system temp dir; set TMPDIR to measure on the storage you care about.
class BenchDir {
  public:
    BenchDir() {
        dir_ = std::filesystem::temp_directory_path() /
               ("sunrise-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir_);
        Log::SetDestination("");
        Settings::Open(dir_.string());
        for (int i = 0; i < 20; ++i)
            Settings::SetInt("key" + std::to_string(i), i);  // a realistic store size
    }
    ~BenchDir() {
        Settings::Close();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

  private:
    std::filesystem::path dir_;
};

void BM_SetInt(benchmark::State& state) {
    BenchDir dir;
    int i = 0;
    for (auto _ : state) Settings::SetInt("Candle", ++i);
}
BENCHMARK(BM_SetInt)->UseRealTime();

void BM_SetString(benchmark::State& state) {
    BenchDir dir;
    std::string value = R"({"items":[{"itemName":"01"},{"itemName":"04"},{"itemName":"07"}]})";
    for (auto _ : state) Settings::SetString("Inventory", value);
}
BENCHMARK(BM_SetString)->UseRealTime();

void BM_GetInt(benchmark::State& state) {
    BenchDir dir;
    Settings::SetInt("Candle", 5);
    for (auto _ : state) benchmark::DoNotOptimize(Settings::GetInt("Candle"));
}
BENCHMARK(BM_GetInt);

void BM_GetStringAbsent(benchmark::State& state) {
    BenchDir dir;
    for (auto _ : state) benchmark::DoNotOptimize(Settings::GetString("Missing", "01"));
}
BENCHMARK(BM_GetStringAbsent);

void BM_WriteAndSave(benchmark::State& state) {
    BenchDir dir;
    int i = 0;
    for (auto _ : state) {
        Settings::SetInt("Candle", ++i);
        Settings::Save();
    }
}
BENCHMARK(BM_WriteAndSave)->UseRealTime();

// What the map does on every load: read and parse the cleared list of 100 stages.
void BM_ClearStageSnapshot(benchmark::State& state) {
    BenchDir dir;
    ClearStageController c;
    for (int s = 1; s <= 100; ++s) c.SaveClearStage(s);
    for (auto _ : state)
        benchmark::DoNotOptimize(ClearStageController().clearStages.clearStageNos.size());
}
BENCHMARK(BM_ClearStageSnapshot);
}  // namespace

BENCHMARK_MAIN();
