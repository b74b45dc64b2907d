// Kills a process that is storing progress with SIGKILL at random moments, again and again
// on one data directory, and checks the store after every kill: it opens without damage,
// every record reads, and nothing the process had finished storing is lost.
//   kill_trial [--trials N] [--seed S] [--max-delay-ms M] [--dir DIR]
// Exit code 0 when every trial passed; each fault is one line on stderr.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "platform/core/log.h"
#include "platform/storage/settings.h"
#include "progress/CandleManager.h"
#include "progress/ClearStageController.h"
#include "progress/Const.h"
#include "progress/Inventory.h"
#include "progress/StoredRecord.h"

namespace fs = std::filesystem;

namespace {
// One finished store operation, as the child reports it once the call has returned.
struct Ack {
    int32_t kind;  // 0 cleared stage, 1 candle count, 2 owned skin
    int32_t value;
};

// The child: the progress writes of a player clearing stages, picking up candles and buying
// skins, each reported on `fd` only after the store has taken it.
[[noreturn]] void Play(const std::string& dir, int fd, unsigned seed) {
    Log::SetDestination("");
    if (!Settings::Open(dir)) _exit(3);
    std::mt19937 rng(seed);
    for (;;) {
        Ack ack{static_cast<int32_t>(rng() % 3), 0};
        if (ack.kind == 0) {
            auto stored = ClearStageController().LoadClearList().clearStageNos;
            ack.value = stored.empty() ? 1 : *std::max_element(stored.begin(), stored.end()) + 1;
            ClearStageController().SaveClearStage(ack.value);
        } else if (ack.kind == 1) {
            CandleManager::IncrementCandleCount();
            CandleManager::SaveCandleCount();
            ack.value = CandleManager::CandleCount;
        } else {
            auto inv = StoredRecord::Load<Inventory>(Const::prefInventory);
            ack.value = static_cast<int32_t>(inv.items.size()) + 1;
            char name[16];
            std::snprintf(name, sizeof name, "%02d", ack.value);
            inv.items.emplace_back(name);
            StoredRecord::Save(Const::prefInventory, inv);
        }
        // Acknowledged only once on disk: a deferred write is not yet the store's.
        if (Settings::PendingWrites() > 0) continue;
        if (write(fd, &ack, sizeof ack) != static_cast<ssize_t>(sizeof ack)) _exit(4);
    }
}

struct Expected {
    std::set<int32_t> stages;
    int32_t candles = 0;
    std::set<std::string> skins;
};

// Checks the store against everything acknowledged so far; returns the faults found.
int Check(const std::string& dir, const Expected& want, int trial) {
    int faults = 0;
    auto fault = [&](const std::string& what) {
        std::fprintf(stderr, "kill_trial: trial %d: %s\n", trial, what.c_str());
        ++faults;
    };
    Log::SetDestination("");
    Log::ClearRecent();
    if (!Settings::Open(dir)) fault("the store did not open cleanly: " + Log::Recent().back());
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".damaged") != std::string::npos)
            fault("a damaged copy exists: " + e.path().filename().string());
    auto stages = ClearStageController().LoadClearList().clearStageNos;
    for (const char* key : {"ClearStage.damaged", "Inventory.damaged"})
        if (Settings::HasKey(key)) fault(std::string("\"") + key + "\" exists");
    std::set<int32_t> stored(stages.begin(), stages.end());
    if (stored.size() != stages.size()) fault("a stage is stored twice");
    for (int32_t s : want.stages)
        if (!stored.count(s)) fault("cleared stage " + std::to_string(s) + " was lost");
    int candles = CandleManager::GetCandleCount();
    if (candles < want.candles)
        fault("candles went back from " + std::to_string(want.candles) + " to " +
              std::to_string(candles));
    auto inv = StoredRecord::Load<Inventory>(Const::prefInventory);
    std::set<std::string> owned;
    for (auto& i : inv.items) owned.insert(i.itemName);
    for (auto& s : want.skins)
        if (!owned.count(s)) fault("skin " + s + " was lost");
    if (!Log::Recent().empty()) fault("reading logged: " + Log::Recent().front());
    Settings::Close();
    return faults;
}
}  // namespace

int main(int argc, char** argv) {
    int trials = 200, maxDelayMs = 40;
    unsigned seed = 1;
    std::string dir;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--trials")
            trials = std::atoi(argv[i + 1]);
        else if (a == "--seed")
            seed = static_cast<unsigned>(std::atoi(argv[i + 1]));
        else if (a == "--max-delay-ms")
            maxDelayMs = std::max(1, std::atoi(argv[i + 1]));
        else if (a == "--dir")
            dir = argv[i + 1];
        else {
            std::fprintf(stderr, "kill_trial: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    bool ownDir = dir.empty();
    if (ownDir)
        dir = (fs::temp_directory_path() / ("sunrise-kill-trial-" + std::to_string(getpid())))
                  .string();
    fs::create_directories(dir);

    std::mt19937 rng(seed);
    Expected want;
    long acks = 0;
    int faults = 0;
    for (int trial = 1; trial <= trials; ++trial) {
        int fds[2];
        if (pipe(fds) != 0) return 1;
        pid_t child = fork();
        if (child < 0) return 1;
        if (child == 0) {
            close(fds[0]);
            Play(dir, fds[1], rng());
        }
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % (maxDelayMs * 1000)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        if (WIFEXITED(status)) {
            std::fprintf(stderr, "kill_trial: trial %d: the writer stopped by itself (code %d)\n",
                         trial, WEXITSTATUS(status));
            ++faults;
        }
        // Everything in the pipe was acknowledged before the kill.
        Ack ack{};
        while (read(fds[0], &ack, sizeof ack) == static_cast<ssize_t>(sizeof ack)) {
            ++acks;
            if (ack.kind == 0)
                want.stages.insert(ack.value);
            else if (ack.kind == 1)
                want.candles = std::max(want.candles, ack.value);
            else {
                char name[16];
                std::snprintf(name, sizeof name, "%02d", ack.value);
                want.skins.insert(name);
            }
        }
        close(fds[0]);
        faults += Check(dir, want, trial);
    }
    std::printf(
        "kill_trial: %d trials, %ld writes acknowledged, %d faults (%zu stages, %d candles, %zu "
        "skins)\n",
        trials, acks, faults, want.stages.size(), want.candles, want.skins.size());
    if (ownDir) {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    return faults ? 1 : 0;
}
