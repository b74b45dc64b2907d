// Headless proof runs.
#include "share/ProofRun.h"

#include <memory>
#include <optional>

#include "builder/GimmickCreator.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/window.h"
#include "platform/storage/settings.h"
#include "play/GameMaster.h"
#include "share/ScratchFolder.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;

Vector2 WorldToScreen(Vector2 world) {
    Camera* cam = Camera::main();
    if (!cam) return world;
    Vector3 s = cam->WorldToScreenPoint({world.x, world.y, 0});
    return {s.x, s.y};
}

// The first error line logged since `from`, or "".
std::string FirstErrorSince(size_t from) {
    const auto& lines = Log::Recent();
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].rfind("error: ", 0) == 0) return lines[i].substr(7);
    return {};
}

// The stage maker of a fresh world building `record`: the settings store (a scratch one when
// none is open) and the maker's process-wide state are put back when it ends.
class MakerRun {
  public:
    std::string error;
    std::unique_ptr<World> world;

    MakerRun(const Stage& record, const std::string& assetRoot) {
        if (World::HasCurrent()) {
            error = "a stage is running; the proof can only be played on its own";
            return;
        }
        // The run reads and writes the stored settings as any stage does; with no store
        // open (the command line, before the game starts) it has one of its own.
        if (!Settings::IsOpen()) {
            store_.emplace("proof-");
            if (store_->path().empty() || !Settings::Open(store_->path())) {
                error = "cannot make a scratch settings store in the data directory";
                return;
            }
        }
        GimmickCreator::recordOnTrial = &record;
        // Fixed draws: one file's check gives the same answer every time.
        Random::SetSeed(5489u);
        logFrom_ = Log::Recent().size();
        world = std::make_unique<World>(assetRoot);
        // The run's own world plays its own stage: no stage number, the run's clear is
        // nobody's stage; the game's stage being played is not touched.
        PlayedStage::Current().stageNo = 0;
        PlayedStage::Current().createStage = true;
        if (!world->LoadSceneNow("makeStage")) error = "the stage maker does not load";
    }
    // After the first frame (the stage is built in it): why the record did not build, or "".
    std::string BuildError() const {
        std::string e = FirstErrorSince(logFrom_);
        return e.empty() ? e : "the stage does not build: " + e;
    }
    ~MakerRun() {
        world.reset();
        GimmickCreator::recordOnTrial = nullptr;
        if (store_) Settings::Close();
    }
    MakerRun(const MakerRun&) = delete;
    MakerRun& operator=(const MakerRun&) = delete;

  private:
    size_t logFrom_ = 0;
    std::optional<ScratchFolder> store_;
};
}  // namespace

ProofRun::Result ProofRun::Play(const Stage& record, const Replay& proof,
                                const std::string& assetRoot) {
    Result result;
    MakerRun run(record, assetRoot);
    if (!run.error.empty()) {
        result.error = run.error;
        return result;
    }
    // The events of frame N go in before the Nth frame, as the executable plays a replay.
    const long last = proof.lastFrame() + kSettleFrames;
    for (long frame = 1; frame <= last; ++frame) {
        for (const ReplayEvent* e : proof.EventsAt(frame)) ApplyReplayEvent(*e, WorldToScreen);
        run.world->Frame(kFrame);
        if (frame == 1) {
            result.error = run.BuildError();
            if (!result.error.empty()) return result;
        }
        auto* gm = FindObjectOfType<GameMaster>();
        if (gm && gm->status == GameMaster::STATUS::CLEARED) {
            result.cleared = true;
            return result;
        }
        if (gm && gm->status == GameMaster::STATUS::FAILED) break;
    }
    result.error = "its proof does not clear the stage";
    return result;
}

std::string ProofRun::DrawPreview(const Stage& record, const std::string& assetRoot,
                                  const std::string& pngPath) {
    MakerRun run(record, assetRoot);
    if (!run.error.empty()) return run.error;
    run.world->Frame(kFrame);
    if (std::string e = run.BuildError(); !e.empty()) return e;
    // The stage alone: no maker tools, labels or cards over it.
    if (GameObject* canvas = FindObject("Canvas")) canvas->SetActive(false);
    Display::RequestRender();
    run.world->Frame(kFrame);
    if (!Display::SaveScreenshot(pngPath)) return "cannot draw the preview";
    return {};
}
