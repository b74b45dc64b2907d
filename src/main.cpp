// The executable: options, window or headless, the frame loop, and the automation
// interface (replays, recording, dumps, screenshots) our tests and bug reports use.
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "game_version.h"
#include "host.h"
#include "platform/core/app.h"
#include "platform/core/frame_loop.h"
#include "platform/core/frame_stats.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/number_parse.h"
#include "platform/core/replay.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/device/analytics.h"
#include "platform/render/window.h"
#include "platform/storage/settings.h"
#include "share/StageExport.h"
#include "share/StageImport.h"

namespace fs = std::filesystem;

namespace {

// A log file stays under this size; a hovering pointer can write a line every frame.
constexpr std::size_t kLogFileBytes = 4 << 20;

const char* kUsage =
    "usage: sunrise [--headless] [--frames N] [--frame-time S] [--data-dir DIR] [--scene NAME]\n"
    "               [--stage N] [--seed N] [--replay FILE] [--record FILE] [--log FILE|-]\n"
    "               [--dump-settings FILE|-] [--dump-scene FILE|-] [--screenshot FILE]\n"
    "               [--frame-stats FILE] [--window WxH] [--drawing auto|gpu|raster]\n"
    "       sunrise [--data-dir DIR] --import-stage FILE\n"
    "       sunrise [--data-dir DIR] --export-stage N FILE\n"
    "       sunrise --version | --help\n";

struct Options {
    bool headless = false;
    long frames = -1;
    std::optional<float> frameTime;
    std::string dataDir, scene, replay, record, log, dumpSettings, dumpScene, screenshot,
        frameStats, importStage, exportFile;
    std::optional<int> stage, exportStage;
    std::optional<unsigned> seed;
    int width = 540, height = 960;
    bool windowGiven = false;
    Display::Drawing drawing = Display::Drawing::Auto;
};

// A whole number within [lo, hi] (the shared parse routine: digits, optional sign).
bool ParseWhole(const std::string& s, int64_t lo, int64_t hi, int64_t& out) {
    std::optional<int64_t> v = Strings::ParseInt64(s);
    if (!v || *v < lo || *v > hi) return false;
    out = *v;
    return true;
}

// Only the digits 0-9, at least one (no sign, no spaces).
bool Digits(const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// Returns an error line, or empty when the options are good.
std::string ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        int64_t n = 0;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            if (!value(v) || !ParseWhole(v, 0, INT64_MAX, n))
                return "--frames needs a whole number of frames";
            o.frames = n;
        } else if (a == "--frame-time") {
            std::optional<double> f;
            if (!value(v) || !(f = Strings::ParseDouble(v)) || !(*f > 0) || *f > 1)
                return "--frame-time needs seconds between 0 and 1";
            o.frameTime = static_cast<float>(*f);
        } else if (a == "--frame-stats") {
            if (!value(o.frameStats) || o.frameStats.empty()) return "--frame-stats needs a file";
        } else if (a == "--data-dir") {
            if (!value(o.dataDir) || o.dataDir.empty()) return "--data-dir needs a directory";
        } else if (a == "--scene") {
            if (!value(o.scene) || o.scene.empty()) return "--scene needs a scene name";
        } else if (a == "--stage") {
            if (!value(v) || !ParseWhole(v, 1, 100000, n))
                return "--stage needs a stage number from 1";
            o.stage = static_cast<int>(n);
        } else if (a == "--seed") {
            if (!value(v) || !ParseWhole(v, 0, UINT32_MAX, n)) return "--seed needs a whole number";
            o.seed = static_cast<unsigned>(n);
        } else if (a == "--window") {
            size_t x = value(v) ? v.find('x') : std::string::npos;
            int64_t w = 0, h = 0;
            if (x == std::string::npos || !Digits(v.substr(0, x)) || !Digits(v.substr(x + 1)) ||
                !ParseWhole(v.substr(0, x), 1, 16384, w) ||
                !ParseWhole(v.substr(x + 1), 1, 16384, h))
                return "--window needs a size in pixels, WxH";
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
            o.windowGiven = true;
        } else if (a == "--drawing") {
            if (!value(v) || !Display::ParseDrawing(v, o.drawing))
                return "--drawing needs auto, gpu or raster";
        } else if (a == "--replay") {
            if (!value(o.replay)) return "--replay needs a file";
        } else if (a == "--record") {
            if (!value(o.record)) return "--record needs a file";
        } else if (a == "--log") {
            if (!value(o.log)) return "--log needs a file or -";
        } else if (a == "--dump-settings") {
            if (!value(o.dumpSettings)) return "--dump-settings needs a file or -";
        } else if (a == "--dump-scene") {
            if (!value(o.dumpScene)) return "--dump-scene needs a file or -";
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return "--screenshot needs a PNG file";
        } else if (a == "--import-stage") {
            if (!value(o.importStage) || o.importStage.empty())
                return "--import-stage needs a shared stage file";
        } else if (a == "--export-stage") {
            if (!value(v) || !Digits(v) || !ParseWhole(v, 1, 999, n) || !value(o.exportFile) ||
                o.exportFile.empty())
                return "--export-stage needs a made stage number from 1 to 999 and a file";
            o.exportStage = static_cast<int>(n);
        } else if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (a == "--version") {
            std::printf("sunrise %s\n", SunriseVersion());
            std::exit(0);
        } else {
            return "unknown option " + a;
        }
    }
    return {};
}

// SIGINT and SIGTERM end the frame loop, so the run closes as a quit would: settings
// written out, recordings and dumps saved. A second signal while closing ends at once.
volatile std::sig_atomic_t g_stopSignal = 0;

void OnStopSignal(int sig) {
    if (g_stopSignal) {
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    g_stopSignal = sig;
}

void CatchStopSignals() {
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    // Installed before the display starts, so SDL keeps ours instead of its own.
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

std::string DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/sunrise";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::string(h) + "/.local/share/sunrise";
    return "sunrise-data";
}

// The folder the running executable is in: the kernel's link first, since a program found on
// PATH gets a bare name as argv[0].
fs::path ExecutableDir(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec || self.empty()) self = fs::absolute(argv0, ec);
    return self.parent_path();
}

// Assets beside the executable (a copied build), then where an install puts them (relative
// to the executable, so any prefix works), then the source tree the build came from.
std::string AssetRoot(const char* argv0) {
    if (const char* env = std::getenv("SUNRISE_ASSETS"); env && *env) return env;
    std::error_code ec;
    const fs::path dir = ExecutableDir(argv0);
    fs::path beside = dir / "assets";
    if (fs::is_regular_file(beside / "project.json", ec)) return beside.string();
#ifdef SUNRISE_INSTALLED_ASSETS
    fs::path installed = (dir / SUNRISE_INSTALLED_ASSETS).lexically_normal();
    if (fs::is_regular_file(installed / "project.json", ec)) return installed.string();
#endif
#ifdef SUNRISE_ASSET_DIR
    return SUNRISE_ASSET_DIR;
#else
    return "assets";
#endif
}

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

bool WriteOut(const std::string& target, const std::string& text) {
    if (target == "-") {
        bool ok = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
        ok = std::fputc('\n', stdout) != EOF && ok;
        return std::fflush(stdout) == 0 && ok;
    }
    std::ofstream out(target);
    out << text << "\n";
    out.flush();
    return static_cast<bool>(out);
}

// Leaving is not a frame: a write another copy's lock held back is waited for a while here,
// while the world is still there to hear what a kept write announces (a clear is reported to
// analytics once kept). Settings::Close waits too, but after the world is gone.
void SaveBeforeLeaving() {
    Settings::Save();
    for (int tries = 0; Settings::PendingWrites() > 0 && tries < 20; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        Settings::RetryPending();
    }
}
}  // namespace

int main(int argc, char** argv) {
    // First of all, so that a signal at any moment of start-up ends the run as a quit does.
    CatchStopSignals();
    Options opt;
    if (std::string err = ParseOptions(argc, argv, opt); !err.empty()) {
        std::fprintf(stderr, "sunrise: %s (see --help)\n", err.c_str());
        return 2;
    }
    std::optional<Replay> replay;
    if (!opt.replay.empty()) {
        std::string err;
        replay = Replay::Load(opt.replay, err);
        if (!replay) {
            std::fprintf(stderr, "sunrise: %s\n", err.c_str());
            return 2;
        }
    }
    std::string dataDir = opt.dataDir.empty() ? DefaultDataDir() : opt.dataDir;
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "sunrise: cannot create data directory %s: %s\n", dataDir.c_str(),
                     ec.message().c_str());
        return 2;
    }
    // When everything goes to stdout, keep the log off it so dumps stay parseable JSON.
    std::string logTarget = opt.log;
    if (logTarget == "-" && (opt.dumpSettings == "-" || opt.dumpScene == "-")) logTarget = "";
    if (logTarget.empty() && opt.log.empty()) {
        // By default the log goes to the data directory, keeping the previous run's file.
        logTarget = (fs::path(dataDir) / "sunrise.log").string();
        fs::rename(logTarget, (fs::path(dataDir) / "sunrise.previous.log").string(), ec);
        fs::remove(logTarget + ".1", ec);
    }
    Log::SetDestination(logTarget, kLogFileBytes);
    Log::Info(std::string("sunrise ") + SunriseVersion());

    Application::SetDataDir(dataDir);
    Application::SetHeadless(opt.headless);
    // Sharing runs the stage's proof headless and ends; the stored settings stay closed, so
    // the proof's clear is nobody's cleared stage.
    if (!opt.importStage.empty() || opt.exportStage) {
        Application::SetHeadless(true);
        if (!opt.importStage.empty()) {
            StageImport::Result r = StageImport::ImportFile(opt.importStage, AssetRoot(argv[0]));
            if (!r.ok) {
                std::fprintf(stderr, "sunrise: cannot import %s: %s\n", opt.importStage.c_str(),
                             r.error.c_str());
                return 1;
            }
            std::printf("sunrise: imported \"%s\" as made stage %d\n", r.name.c_str(), r.slot);
            return 0;
        }
        std::string err =
            StageExport::ExportFile(*opt.exportStage, opt.exportFile, AssetRoot(argv[0]));
        if (!err.empty()) {
            std::fprintf(stderr, "sunrise: cannot export made stage %d: %s\n", *opt.exportStage,
                         err.c_str());
            return 1;
        }
        std::printf("sunrise: made stage %d written to %s\n", *opt.exportStage,
                    opt.exportFile.c_str());
        return 0;
    }
    Settings::Open(dataDir);
    float frameTime = opt.frameTime.value_or(1.0f / 60.0f);

    // Everything the frames use lives here, off main's stack: in a browser, main returns to
    // the page before the first frame runs (FrameLoop).
    struct Session {
        Options opt;
        std::optional<Replay> replay;
        std::unique_ptr<World> world;
        Replay recording;
        FrameStats stats;
        float frameTime = 1.0f / 60.0f, measured = 1.0f / 60.0f;
        long frame = 1;
        int status = 0;
        Clock::time_point lastEnd;
    };
    auto* run = new Session;
    run->opt = opt;
    run->replay = std::move(replay);
    run->frameTime = frameTime;
    run->world = std::make_unique<World>(AssetRoot(argv[0]));
    World& world = *run->world;
    LaunchOptions launch;
    launch.seed = opt.seed;
    launch.stage = opt.stage;
    launch.headless = opt.headless;
    launch.width = opt.width;
    launch.height = opt.height;
    launch.shrinkToFit = !opt.windowGiven;  // a size asked for is kept as asked
    launch.screenshot = !opt.screenshot.empty();
    Display::SetDrawing(opt.drawing);
    if (!StartHost(launch)) {
        std::fprintf(stderr, "sunrise: cannot start the display\n");
        delete run;
        Settings::Close();
        return 1;
    }
    if (std::string note = HostSizeNote(); !note.empty())
        std::fprintf(stderr, "sunrise: --window %s\n", note.c_str());
    const auto& order = world.project().scenes;
    // --stage plays that stage as the map would start it, so the launch step is skipped.
    std::string first = !opt.scene.empty()             ? opt.scene
                        : (opt.stage || order.empty()) ? "main"
                                                       : order.front();
    if (!world.LoadSceneNow(first)) {
        std::fprintf(stderr, "sunrise: cannot load scene %s\n", first.c_str());
        run->status = 2;
    }
    if (!opt.record.empty()) StartRecording(&run->recording, &world);
    run->stats.SetDrawing(Display::drawingPath(), Display::rendererName());
    run->lastEnd = Clock::now();

    auto frame = [run] {
        const Options& opt = run->opt;
        World& world = *run->world;
        const long frame = run->frame;
        if (run->status != 0) return false;
        if (opt.frames >= 0 && frame > opt.frames) return false;
        if (Application::quitRequested()) return false;
        if (g_stopSignal) {
            Log::Info(std::string("quitting on ") +
                      (g_stopSignal == SIGINT ? "SIGINT" : "SIGTERM"));
            run->status = 128 + g_stopSignal;
            return false;
        }
        bool lastFrame = opt.frames >= 0 && frame == opt.frames;
        const auto t0 = Clock::now();
        PumpHostEvents();
        if (run->replay)
            for (const ReplayEvent* e : run->replay->EventsAt(frame))
                ApplyReplayEvent(*e, WorldToScreenOfMainCamera);
        float dt = run->frameTime;
        if (!opt.headless && !opt.frameTime) dt = World::ClampFrameTime(run->measured);
        if (lastFrame && !opt.screenshot.empty()) RequestHostRender();
        const auto t1 = Clock::now();
        world.Frame(dt);
        const auto t2 = Clock::now();
        run->measured = EndHostFrame();
        const auto t3 = Clock::now();
        if (!opt.frameStats.empty()) {
            const auto& w = world.lastFrameTimes;
            run->stats.Add({Seconds(t0, t1) + w.input, w.simulation, w.draw, Seconds(t2, t3),
                            frame > 1 ? Seconds(run->lastEnd, t3) : Seconds(t0, t3)});
        }
        run->lastEnd = t3;
        ++run->frame;
        return true;
    };
    // After the last frame: the run's files, the store closed, the display shut.
    auto finish = [run] {
        std::unique_ptr<Session> done(run);
        const Options& opt = run->opt;
        int& status = run->status;
        if (!opt.frameStats.empty() && !run->stats.Write(opt.frameStats)) {
            std::fprintf(stderr, "sunrise: cannot write %s\n", opt.frameStats.c_str());
            status = status ? status : 1;
        }
        if (!opt.screenshot.empty() && !SaveHostScreenshot(opt.screenshot)) {
            std::fprintf(stderr, "sunrise: cannot write screenshot %s\n", opt.screenshot.c_str());
            status = status ? status : 1;
        }
        // Every output asked for that cannot be written is one line and a failed run.
        auto cannotWrite = [&](const std::string& what, const std::string& target) {
            std::fprintf(stderr, "sunrise: cannot write %s%s\n", what.c_str(),
                         target == "-" ? "to stdout" : target.c_str());
            status = status ? status : 1;
        };
        if (!opt.record.empty()) {
            StopRecording();
            if (!run->recording.Save(opt.record)) cannotWrite("", opt.record);
        }
        if (!opt.dumpScene.empty() && !WriteOut(opt.dumpScene, DumpScenes()))
            cannotWrite("the scene dump ", opt.dumpScene);
        SaveBeforeLeaving();
        if (!opt.dumpSettings.empty() && !WriteOut(opt.dumpSettings, Settings::DumpJson()))
            cannotWrite("the settings dump ", opt.dumpSettings);
        StopHost();
        run->world.reset();
        Analytics::WaitForPendingChecks();
        Settings::Close();
        return status;
    };
    return FrameLoop::Run(frame, finish);
}
