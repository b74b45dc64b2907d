// The stage scene's frame loop fed random pointer input: touches anywhere (and positions
// that are not numbers at all), back-key presses, pause and resume, across a whole run
// started from the start panel. Nothing the player can do may crash it.
//
// Loading the stage costs as much as fifty frames, so one stage lives across inputs: each
// input plays a short slice of a run (a few events, at most kMaxFrames frames), and the
// run restarts on a fresh world with fresh settings every kSlicesPerRun slices or when the
// stage scene is gone. The slices since the last restart are kept in a shared-memory file
// (named at start-up) that survives a crash; that file is itself an input: one starting
// with kSequenceMagic plays all its slices on a fresh stage, so a crash found mid-run
// replays exactly.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "platform/core/app.h"
#include "platform/core/input.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/storage/settings.h"
#include "platform/ui/ui.h"
#include "play/GameMaster.h"

namespace {
constexpr int kMaxFrames = 3;
constexpr int kSlicesPerRun = 400;
constexpr int kSlicesOffStage = 30;
constexpr size_t kMaxSlice = 96;
constexpr char kSequenceMagic[8] = {'S', 'R', 'S', 'E', 'Q', '1', '\n', '\0'};

// Never destroyed at exit: the engine's own caches may already be gone by then.
World* world = nullptr;
int slicesThisRun = 0;
int slicesOffStage = 0;  // in a row, on another scene (the back key leaves the stage)

// The run's slices so far: kSequenceMagic, then per slice a 32-bit length and its bytes.
class History {
  public:
    static constexpr size_t kCapacity = 1u << 20;
    static_assert(kCapacity > sizeof kSequenceMagic + kSlicesPerRun * (4 + kMaxSlice));
    History() {
        path_ =
            FuzzSupport::ScratchDir() / ("sunrise-frame-loop-" + std::to_string(getpid()) + ".seq");
        fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        if (fd_ < 0 || ftruncate(fd_, kCapacity) != 0) std::abort();
        void* m = mmap(nullptr, kCapacity, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
        if (m == MAP_FAILED) std::abort();
        base_ = static_cast<uint8_t*>(m);
        std::fprintf(stderr, "fuzz_frame_loop: the current run's slices are kept in %s\n",
                     path_.c_str());
        Clear();
    }
    // Kept only when the process ends normally; a crash leaves the file behind.
    void Remove() { unlink(path_.c_str()); }
    void Clear() {
        std::memcpy(base_, kSequenceMagic, sizeof kSequenceMagic);
        used_ = sizeof kSequenceMagic;
        Trim();
    }
    // Before the slice runs, so the slice that crashes is in the file.
    void Append(const uint8_t* data, size_t size) {
        size_t at = used_;
        used_ += 4 + size;
        Trim();  // grown first: a write past the end of the file is a bus error
        uint32_t n = static_cast<uint32_t>(size);
        std::memcpy(base_ + at, &n, 4);
        std::memcpy(base_ + at + 4, data, size);
    }

  private:
    // The file holds exactly the history, ready to be used as an input.
    void Trim() {
        if (ftruncate(fd_, static_cast<off_t>(used_)) != 0) std::abort();
    }
    FuzzSupport::fs::path path_;
    int fd_ = -1;
    uint8_t* base_ = nullptr;
    size_t used_ = 0;
};

History& TheHistory() {
    static History* h = [] {
        auto* made = new History;
        std::atexit([] { TheHistory().Remove(); });
        return made;
    }();
    return *h;
}

float Take(const uint8_t*& p, const uint8_t* end) {
    if (end - p < 4) return 0;
    float f;
    std::memcpy(&f, p, 4);
    p += 4;
    return f;
}

// A fresh world on the stage scene, past its start panel, with nothing stored.
void Restart() {
    Input::Reset();
    Application::SetPaused(false);
    Settings::DeleteAll();
    Random::SetSeed(1);
    delete world;
    world = new World(FuzzSupport::AssetRoot());  // stage 1, not built from its record
    if (!world->LoadSceneNow("main")) std::abort();
    world->Frame(1.0f / 60.0f);
    UI::ClickObject(FindObject("Canvas/StartPanel/Card/StartButton"));
    slicesThisRun = 0;
    slicesOffStage = 0;
}

// Leaving the stage and the menus it leads to are fuzzed too, for a while.
bool RunOver() {
    if (!world || slicesThisRun >= kSlicesPerRun) return true;
    Scene* s = SceneManager::GetActiveScene();
    slicesOffStage = s && s->name() == "main" ? 0 : slicesOffStage + 1;
    return slicesOffStage > kSlicesOffStage;
}

// One slice: events, each optionally followed by a frame; at least one frame in all.
void PlaySlice(const uint8_t* p, const uint8_t* end) {
    int frames = 0;
    while (p < end) {
        uint8_t op = *p++;
        Vector2 at;
        if (op & 0x80) {  // raw bits: NaN, infinities, huge and tiny numbers
            at = {Take(p, end), Take(p, end)};
        } else if (p + 2 <= end) {  // somewhere on (or just off) the screen
            at = {p[0] * 3.0f - 100, p[1] * 4.5f - 100};
            p += 2;
        }
        switch (op & 7) {
            case 0:
            case 1:  // now and then a second finger
                Input::PointerDown(at, (op & 0x70) == 0x70 ? 1 : 0);
                break;
            case 2:
            case 3:
            case 4:
                Input::PointerMove(at);
                break;
            case 5:
                Input::PointerUp(at);
                break;
            case 6:  // the back key and pause rarely: either takes the stage out of play
                if ((op & 0x70) == 0x70)
                    Input::PointerCancel();  // focus lost mid-stroke
                else if (op & 0x70)
                    Input::PointerMove(at);
                else
                    Input::BackKey();
                break;
            case 7:
                if (op & 0x60)
                    Input::PointerUp(at);
                else
                    Application::SetPaused(op & 0x10);
                break;
        }
        if ((op & 8) && frames < kMaxFrames) {
            world->Frame(1.0f / 60.0f);
            ++frames;
        }
    }
    if (frames == 0) world->Frame(1.0f / 60.0f);
    ++slicesThisRun;
}

bool IsSequence(const uint8_t* data, size_t size) {
    return size >= sizeof kSequenceMagic &&
           std::memcmp(data, kSequenceMagic, sizeof kSequenceMagic) == 0;
}

// A kept history: every slice in order on a fresh stage; the next input starts afresh too.
void PlaySequence(const uint8_t* data, size_t size) {
    Restart();
    size_t at = sizeof kSequenceMagic;
    for (int n = 0; n < kSlicesPerRun && at + 4 <= size; ++n) {
        uint32_t len;
        std::memcpy(&len, data + at, 4);
        at += 4;
        if (len > kMaxSlice || len > size - at) break;
        if (RunOver()) Restart();
        PlaySlice(data + at, data + at + len);
        at += len;
    }
    slicesThisRun = kSlicesPerRun;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::Quiet();
    History& history = TheHistory();
    if (IsSequence(data, size)) {
        PlaySequence(data, size);
        history.Clear();
        return 0;
    }
    if (size > kMaxSlice) return 0;
    if (RunOver()) {
        Restart();
        history.Clear();
    }
    history.Append(data, size);
    PlaySlice(data, data + size);
    return 0;
}
