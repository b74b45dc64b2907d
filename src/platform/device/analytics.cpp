// Analytics SDK front and the local JSON-lines provider.
#include "platform/device/analytics.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>

#include "platform/core/app.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/storage/data_file.h"

namespace Analytics {
namespace {

std::string JsonString(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

// UTC time stamp with milliseconds, ISO 8601.
std::string TimeStamp() {
    auto now = std::chrono::system_clock::now();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    std::time_t secs = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<int>(ms % 1000));
    return buf;
}

std::string NewSessionId() {
    std::random_device rd;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%08x%08x%08x%08x", rd(), rd(), rd(), rd());
    return buf;
}

std::mutex& RecentMutex();
std::vector<std::string>& Recent();
void Remember(std::string line) {
    std::lock_guard lock(RecentMutex());
    auto& r = Recent();
    if (r.size() >= 200) r.erase(r.begin());
    r.push_back(std::move(line));
}

class LocalProvider final : public Provider {
  public:
    explicit LocalProvider(std::string path) : path_(std::move(path)), session_(NewSessionId()) {}

    DependencyStatus CheckDependencies() override {
        std::lock_guard lock(mutex_);
        if (path_.empty()) return DependencyStatus::Available;
        std::string error;
        // The caller reports a missing provider; a worker thread does not log here.
        return DataFile::Append(path_, "", error) ? DependencyStatus::Available
                                                  : DependencyStatus::UnavailableMissing;
    }
    void SetCurrentScreen(const std::string& screenName, const std::string& screenClass) override {
        Write("screen_view", {{"screen_name", screenName}, {"screen_class", screenClass}});
    }
    void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) override {
        Write(name, parameters);
    }

  private:
    void Write(const std::string& event, const std::vector<Parameter>& parameters) {
        std::string line = "{\"time\":" + JsonString(TimeStamp()) +
                           ",\"session\":" + JsonString(session_) +
                           ",\"event\":" + JsonString(event) + ",\"params\":{";
        for (size_t i = 0; i < parameters.size(); ++i) {
            if (i) line += ",";
            line += JsonString(parameters[i].name) + ":";
            if (auto* s = std::get_if<std::string>(&parameters[i].value))
                line += JsonString(*s);
            else
                line += std::to_string(std::get<int64_t>(parameters[i].value));
        }
        line += "}}\n";
        std::lock_guard lock(mutex_);
        Remember(line.substr(0, line.size() - 1));
        if (path_.empty()) return;
        // Opened per event: a crash loses nothing written before it, and the file may be
        // rotated or read by a log shipper between events.
        std::string error;
        if (!DataFile::Append(path_, line, error)) ReportOnce(error);
    }
    // Called with mutex_ held. One line per session: events go on being kept in memory.
    void ReportOnce(const std::string& error) {
        if (reported_) return;
        reported_ = true;
        Log::Error("analytics: " + error + "; events are not written to it");
    }

    std::string path_, session_;
    std::mutex mutex_;
    bool reported_ = false;
};

// A dependency check's thread, and whether it has returned (then joining it is instant).
struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
};

struct State {
    // Workers still running at exit are joined, never left to terminate the process, and
    // before any member goes: the recent lines they write to are members for that reason
    // (a static of their own could be destroyed first, under a worker still writing).
    ~State() {
        for (auto& w : workers)
            if (w.thread.joinable()) w.thread.join();
    }
    std::mutex mutex;
    std::unique_ptr<Provider> provider;
    std::vector<Worker> workers;
    std::string activeScene;
    std::mutex recentMutex;
    std::vector<std::string> recent;
};
State& S() {
    static State s;
    return s;
}
std::mutex& RecentMutex() { return S().recentMutex; }
std::vector<std::string>& Recent() { return S().recent; }

// Called with S().mutex held. A finished check's thread keeps its stack until joined: a game
// that comes back to its first scene again and again would pile them up.
void JoinFinishedWorkers() {
    auto& workers = S().workers;
    for (auto it = workers.begin(); it != workers.end();) {
        if (it->done->load()) {
            if (it->thread.joinable()) it->thread.join();
            it = workers.erase(it);
        } else {
            ++it;
        }
    }
}

// Keeps the active scene's name current for worker threads, after each frame's loads.
class SceneNamePublisher final : public EngineSystem {
  public:
    const char* name() const override { return "analytics"; }
    void OnEndOfFrame() override { Publish(); }
    void OnSceneUnloaded(Scene&) override { Publish(); }

  private:
    void Publish() {
        Scene* active = SceneManager::GetActiveScene();
        PublishActiveSceneName(active ? active->name() : std::string());
    }
};
[[maybe_unused]] const bool kRegistered =
    (World::RegisterSystemFactory(SystemOrder::Analytics,
                                  [](World&) { return std::make_unique<SceneNamePublisher>(); }),
     true);

}  // namespace

const char* ToString(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdateRequired:
            return "UnavailableUpdateRequired";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "Unknown";
}

std::unique_ptr<Provider> MakeLocalProvider(const std::string& path) {
    return std::make_unique<LocalProvider>(path);
}

std::vector<std::string> RecentLines() {
    std::lock_guard lock(RecentMutex());
    return Recent();
}

void ClearRecentLines() {
    std::lock_guard lock(RecentMutex());
    Recent().clear();
}

void SetProvider(std::unique_ptr<Provider> provider) {
    WaitForPendingChecks();  // no worker may hold the provider being replaced
    std::lock_guard lock(S().mutex);
    S().provider = std::move(provider);
}

Provider& CurrentProvider() {
    std::lock_guard lock(S().mutex);
    if (!S().provider) {
        std::string dir = Application::dataDir();
        S().provider = MakeLocalProvider(dir.empty() ? std::string() : dir + "/analytics.jsonl");
    }
    return *S().provider;
}

void CheckDependenciesAsync(std::function<void(DependencyStatus)> continuation) {
    Provider* provider = &CurrentProvider();
#ifdef __EMSCRIPTEN__
    // A page runs on one thread: the check and its continuation run here and now.
    DependencyStatus status = provider->CheckDependencies();
    if (continuation) continuation(status);
    return;
#endif
    std::lock_guard lock(S().mutex);
    JoinFinishedWorkers();
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([provider, done, continuation = std::move(continuation)] {
        DependencyStatus status = provider->CheckDependencies();
        if (continuation) continuation(status);
        done->store(true);
    });
    S().workers.push_back({std::move(thread), std::move(done)});
}

int RunningChecks() {
    std::lock_guard lock(S().mutex);
    JoinFinishedWorkers();
    return static_cast<int>(S().workers.size());
}

void WaitForPendingChecks() {
    std::vector<Worker> workers;
    {
        std::lock_guard lock(S().mutex);
        workers.swap(S().workers);
    }
    for (auto& w : workers)
        if (w.thread.joinable()) w.thread.join();
}

void SetCurrentScreen(const std::string& screenName, const std::string& screenClass) {
    CurrentProvider().SetCurrentScreen(screenName, screenClass);
}

void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    CurrentProvider().LogEvent(name, parameters);
}

std::string ActiveSceneName() {
    std::lock_guard lock(S().mutex);
    return S().activeScene;
}

void PublishActiveSceneName(const std::string& name) {
    std::lock_guard lock(S().mutex);
    S().activeScene = name;
}

}  // namespace Analytics
