// Memory over many plays of one stage: START, random strokes, then pause and START OVER, as
// a player retrying a stage for an evening does. Whatever a play builds goes with it, so the
// resident memory after the first plays stays where it is (a call record grown by every
// bounce once took stage 19 from 40 to 94 MiB). Bounded in wall time; skipped under
// AddressSanitizer, whose quarantine holds freed memory on purpose.
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>

#include "platform/core/resources.h"
#include "scenarios/stage_fixture.h"
#include "stage/Stage.h"

namespace {
constexpr int kWarmUpPlays = 3;     // caches (pictures, templates, glyphs) fill here
constexpr int kMeasuredPlays = 12;  // then the memory must hold
constexpr int kFramesPerPlay = 300;
constexpr double kSecondsPerStage = 2;  // 90 s for the 45 stages at most
// What the measured plays may add. The heap in use is the sharp measure: the bridge's call
// record that grew on every bounce (stage 19's slow climb) added 240-920 KiB over them on
// stages 3, 6 and 9, while a stage that holds nothing adds at most about 130 KiB of caches.
// The resident size also carries the allocator's own noise of a few hundred KiB.
constexpr long kHeapToleranceBytes = 192 << 10;
constexpr long kResidentToleranceBytes = 2 << 20;

long ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

long HeapInUse() {
    struct mallinfo2 m = mallinfo2();
    return long(m.uordblks + m.hblkhd);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

class ReloadSoak : public StageScenario {};

TEST_F(ReloadSoak, ResidentMemoryHoldsOverReplaysOfEveryStage) {
    if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer's quarantine keeps freed memory";
    std::mt19937 rng(29);
    auto uniform = [&](float a, float b) {
        return std::uniform_real_distribution<float>(a, b)(rng);
    };
    Resources::SetRoot(SUNRISE_ASSET_DIR);
    const int stages = Stage::Count();
    ASSERT_GE(stages, 1);
    // One play: START, strokes under and around the sun, then pause and START OVER.
    auto play = [&] {
        // The audio layer's record of requests is a test aid that fills up to its bound.
        Audio::ClearEvents();
        Click("Canvas/StartPanel/Card/StartButton");
        for (int f = 0; f < kFramesPerPlay; f += 8) {
            Vector2 a{uniform(20, 520), uniform(40, 700)};
            Input::PointerDown(a);
            Step(1);
            Input::PointerMove(a + Vector2{uniform(-120, 120), uniform(-40, 40)});
            Step(1);
            Input::PointerUp(a + Vector2{uniform(-120, 120), uniform(-40, 40)});
            Step(6);
        }
        Click("Canvas/HUD/PauseButton");
        Step(2);
        Click("Canvas/PausePanel/Card/StartOverButton");
        Step(2);
    };
    for (int stage = 1; stage <= stages; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        stageToPlay = stage;
        buildStage = true;
        Input::Reset();
        world.reset();
        Load("main");
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kWarmUpPlays; ++i) play();
        const long before = ResidentBytes(), heapBefore = HeapInUse();
        int plays = 0;
        while (plays < kMeasuredPlays &&
               std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() <
                   kSecondsPerStage) {
            play();
            ++plays;
        }
        const long grown = ResidentBytes() - before, heapGrown = HeapInUse() - heapBefore;
        std::printf("reload soak stage %d: %d plays, heap %+ld KiB, resident %+ld KiB\n", stage,
                    plays, heapGrown / 1024, grown / 1024);
        EXPECT_LE(heapGrown, kHeapToleranceBytes) << "heap in use after " << plays << " plays";
        // Under an emulator the resident size holds its code cache too; the heap still tells.
        if (std::string(SUNRISE_TEST_EMULATOR).empty()) {
            EXPECT_LE(grown, kResidentToleranceBytes) << "resident after " << plays << " plays";
        }
        EXPECT_NE(FindObjectOfType<GameMaster>(), nullptr) << "the plays left the stage";
    }
}
}  // namespace
