// A long run of random, valid player input over every shipped stage in every stage scene:
// strokes anywhere on the screen, taps on the start control, pauses; a finished stage is
// started again. Nothing may crash, log an error, or leave a body at a position that is
// not a number. Bounded in wall time so that slow (sanitizer) builds still finish.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>

#include "platform/core/resources.h"
#include "scenarios/stage_fixture.h"
#include "stage/Stage.h"

namespace {
constexpr long kFramesPerStage = 20000;
constexpr double kSecondsPerStage = 40;
constexpr double kSecondsPerScene = 90;  // shared out when there are many stages

// SUNRISE_SOAK_SECONDS overrides the seconds per scene (CI gives the plain debug pass less:
// the sanitizer pass is the soak that finds what a soak finds).
double SecondsPerScene() {
    const char* env = std::getenv("SUNRISE_SOAK_SECONDS");
    double seconds = env ? std::atof(env) : 0;
    return seconds > 0 ? seconds : kSecondsPerScene;
}

class Soak : public StageScenario, public ::testing::WithParamInterface<const char*> {};

TEST_P(Soak, RandomValidInputNeverBreaksAStage) {
    const std::string scene = GetParam();
    std::mt19937 rng(20);
    auto uniform = [&](float a, float b) {
        return std::uniform_real_distribution<float>(a, b)(rng);
    };
    Resources::SetRoot(SUNRISE_ASSET_DIR);  // the stage records are counted before any world exists
    int stages = Stage::Count();
    ASSERT_GE(stages, 1);
    const double budget = std::min(kSecondsPerStage, SecondsPerScene() / stages);
    for (int stage = 1; stage <= stages; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        stageToPlay = stage;
        buildStage = true;
        world.reset();
        Load(scene);
        auto start = std::chrono::steady_clock::now();
        long frame = 0, restarts = 0, strokes = 0, endedAt = -1;
        Vector2 at;
        int strokeLeft = 0;
        auto playAgain = [&] {
            Input::Reset();
            strokeLeft = 0;
            world.reset();
            Load(scene);
            ++restarts;
            endedAt = -1;
        };
        while (frame < kFramesPerStage &&
               std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() <
                   budget) {
            if (strokeLeft > 0) {
                at = {std::clamp(at.x + uniform(-60, 60), 0.f, 540.f),
                      std::clamp(at.y + uniform(-60, 60), 0.f, 960.f)};
                if (--strokeLeft == 0)
                    Input::PointerUp(at);
                else
                    Input::PointerMove(at);
            } else if (rng() % 20 == 0) {
                at = {uniform(0, 540), uniform(0, 960)};
                Input::PointerDown(at);
                strokeLeft = 1 + static_cast<int>(rng() % 12);
                ++strokes;
            } else if (rng() % 400 == 0) {
                Click("Canvas/StartPanel/Card/StartButton");
            } else if (rng() % 1500 == 0) {
                Application::SetPaused(true);
                Step(1 + static_cast<int>(rng() % 30));
                Application::SetPaused(false);
            }
            Step(1);
            ++frame;
            // A press may have reloaded the stage (pause panel, retry) or left it for the map.
            gm = FindObjectOfType<GameMaster>();
            if (!gm) {
                playAgain();
                continue;
            }
            for (auto* body : FindObjectsOfType<Rigidbody2D>()) {
                Vector2 p = body->position();
                ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y))
                    << body->gameObject()->Path() << " at frame " << frame;
            }
            bool ended = gm->status == GameMaster::STATUS::CLEARED ||
                         gm->status == GameMaster::STATUS::FAILED;
            if (ended && endedAt < 0) endedAt = frame;
            if (!ended) endedAt = -1;
            if (ended && frame - endedAt > 240) playAgain();  // the panels are up
        }
        for (auto& line : Log::Recent()) EXPECT_NE(line.rfind("error: ", 0), 0u) << line;
        RecordProperty("frames_stage_" + std::to_string(stage), std::to_string(frame));
        std::printf("soak %s stage %d: %ld frames, %ld strokes, %ld restarts\n", scene.c_str(),
                    stage, frame, strokes, restarts);
        EXPECT_GT(frame, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(StageScenes, Soak,
                         ::testing::Values("main", "snapDraw", "snapDrawNotDestroyed",
                                           "snapDrawAlwaysCollision"));
}  // namespace
