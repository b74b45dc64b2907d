// Shared set-up for the harnesses: a scratch asset root that mirrors the real assets (so
// fuzzed files can use the real templates, sprites and controllers) with room for the
// fuzzed files themselves, a quiet log, and a settings store on a memory-backed disk.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/app.h"
#include "platform/core/log.h"
#include "platform/storage/settings.h"

namespace FuzzSupport {
namespace fs = std::filesystem;

// Scratch files live in memory where possible: a file rewritten per input on a disk
// filesystem is flushed on every close.
// Folders left by a harness that was killed (its exit handler never ran) are removed by the
// next one, once their process is gone. A frame-loop run file is a crash's reproducer and
// is always kept.
inline void RemoveStaleScratch(const fs::path& dir) {
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir, ec)) {
        std::string name = e.path().filename().string();
        for (const std::string prefix : {"sunrise-fuzz-settings-", "sunrise-fuzz-"}) {
            if (name.rfind(prefix, 0) != 0) continue;
            std::string rest = name.substr(prefix.size());
            if (rest.empty() || rest.find_first_not_of("0123456789") != std::string::npos) break;
            pid_t pid = static_cast<pid_t>(std::strtol(rest.c_str(), nullptr, 10));
            if (pid > 0 && kill(pid, 0) != 0 && errno == ESRCH) fs::remove_all(e.path(), ec);
            break;
        }
    }
}

inline fs::path ScratchDir() {
    static const fs::path dir = [] {
        fs::path d =
            access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path();
        RemoveStaleScratch(d);
        return d;
    }();
    return dir;
}

// The scratch root: every top-level asset entry linked, "Scenes" a folder of links so that
// fuzzed scenes can sit beside the real ones.
inline const std::string& AssetRoot() {
    static const std::string root = [] {
        fs::path dir = ScratchDir() / ("sunrise-fuzz-" + std::to_string(getpid()));
        fs::create_directories(dir / "Scenes");
        fs::create_directories(dir / "Fuzz");
        // SUNRISE_ASSETS points a long run at a snapshot, safe from checkouts under it.
        const char* env = std::getenv("SUNRISE_ASSETS");
        for (auto& e : fs::directory_iterator(env && *env ? env : SUNRISE_ASSET_DIR)) {
            auto name = e.path().filename();
            if (name == "Scenes") {
                for (auto& s : fs::directory_iterator(e.path()))
                    fs::create_symlink(s.path(), dir / "Scenes" / s.path().filename());
            } else {
                fs::create_symlink(e.path(), dir / name);
            }
        }
        std::ofstream(dir / "Scenes" / "FuzzEmpty.json") << R"({"objects":[]})";
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(ScratchDir() / ("sunrise-fuzz-" + std::to_string(getpid())), ec);
        });
        return dir.string();
    }();
    return root;
}

inline void WriteAsset(const std::string& rel, const uint8_t* data, size_t size) {
    std::ofstream out(fs::path(AssetRoot()) / rel, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Quiet log, headless, and an open settings store (and the game's other files) in a scratch
// data directory; fsync on a memory-backed disk is cheap.
inline void Quiet() {
    static bool done = [] {
        Log::SetDestination("");
        Application::SetHeadless(true);
        Screen::SetSize(540, 960);
        fs::path data = ScratchDir() / ("sunrise-fuzz-settings-" + std::to_string(getpid()));
        fs::create_directories(data);
        Application::SetDataDir(data.string());  // analytics would write to the working folder
        Settings::Open(data);
        std::atexit([] {
            Settings::Close();
            std::error_code ec;
            fs::remove_all(ScratchDir() / ("sunrise-fuzz-settings-" + std::to_string(getpid())),
                           ec);
        });
        return true;
    }();
    (void)done;
    Log::ClearRecent();  // the recent lines would otherwise grow without end
}
}  // namespace FuzzSupport
