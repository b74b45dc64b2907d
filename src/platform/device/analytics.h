// The analytics SDK: dependency check, current screen and events with named parameters.
// The desktop build ships a local provider that appends every event as one JSON line to
// "analytics.jsonl" in the data directory; a mobile SDK implements the same Provider.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace Analytics {

enum class DependencyStatus {
    Available,  // everything the SDK needs is there
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdateRequired,
    UnavailableOther,
};
const char* ToString(DependencyStatus status);

// Standard event and parameter names of the SDK.
inline constexpr const char* kEventSelectContent = "select_content";
inline constexpr const char* kEventEcommercePurchase = "ecommerce_purchase";
inline constexpr const char* kParameterContentType = "content_type";
inline constexpr const char* kParameterItemId = "item_id";
inline constexpr const char* kParameterValue = "value";

struct Parameter {
    std::string name;
    std::variant<std::string, int64_t> value;
};

// What an SDK backend implements. Calls may come from the main thread and, for the
// dependency check's continuation, from a worker thread: implementations lock.
class Provider {
  public:
    virtual ~Provider() = default;
    // Runs on a worker thread; the result goes to the continuation on that thread.
    virtual DependencyStatus CheckDependencies() = 0;
    virtual void SetCurrentScreen(const std::string& screenName,
                                  const std::string& screenClass) = 0;
    virtual void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) = 0;
};

// The local provider: one JSON line per call, in order, to `path`:
//   {"time":"2026-12-24T03:10:00.123Z","session":"5f0c...","event":"select_content",
//    "params":{"content_type":"Stage 0003 True","item_id":"0h"}}
// A current-screen call is the event "screen_view" with screen_name and screen_class.
// Its dependency check succeeds when the file can be opened for appending. With an empty
// path nothing is written; the lines are only kept for RecentLines().
std::unique_ptr<Provider> MakeLocalProvider(const std::string& path);
// The last lines the local providers wrote (at most 200), for tests and tools.
std::vector<std::string> RecentLines();
void ClearRecentLines();

// The provider in use. Until one is set, the local provider writing to
// "<data dir>/analytics.jsonl" is made on first use (writing nothing without a data dir).
void SetProvider(std::unique_ptr<Provider> provider);
Provider& CurrentProvider();

// Starts the dependency check on a worker thread and calls `continuation` there with its
// status (in a browser, which has one thread: at once, on this one). WaitForPendingChecks()
// joins the workers (app exit, tests). A worker that has finished is joined at the next
// check, so RunningChecks() (the workers still held) stays small however many are started.
void CheckDependenciesAsync(std::function<void(DependencyStatus)> continuation);
void WaitForPendingChecks();
int RunningChecks();

void SetCurrentScreen(const std::string& screenName, const std::string& screenClass);
void LogEvent(const std::string& name, const std::vector<Parameter>& parameters);

// The active scene's name as the main thread last saw it (updated at the end of every
// frame): safe to read from any thread.
std::string ActiveSceneName();
void PublishActiveSceneName(const std::string& name);

}  // namespace Analytics
