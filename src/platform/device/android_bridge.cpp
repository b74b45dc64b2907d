// Desktop stand-in for the Android runtime behind the bridge: a handle table over three
// kinds of object, a call record, and SDL haptics for the vibrator.
#include "platform/device/android_bridge.h"

#include <SDL.h>

#include <map>

#include "platform/core/app.h"
#include "platform/core/log.h"

namespace {

enum class Kind { PlayerClass, Activity, Vibrator, OtherClass };

struct BridgeState {
    std::map<AndroidBridge::Handle, Kind> live;
    AndroidBridge::Handle next = 1;
    std::vector<AndroidBridge::Call> calls;
    std::vector<std::int64_t> vibrations;
    // SDL haptics: opened on the first rumble and kept; it is a device, not a Java object.
    bool hapticTried = false;
    SDL_Haptic* haptic = nullptr;
};

BridgeState& State() {
    static BridgeState s;
    return s;
}

// The record keeps the recent calls only: a ball bouncing for hours vibrates on every hit,
// and a record of all of them grew by megabytes an hour.
template <class T>
void Keep(std::vector<T>& record, T item) {
    if (record.size() >= 2 * AndroidBridge::MaxRecordedCalls)
        record.erase(record.begin(), record.end() - long(AndroidBridge::MaxRecordedCalls));
    record.push_back(std::move(item));
}

void Record(AndroidBridge::Call call) { Keep(State().calls, std::move(call)); }

AndroidBridge::Handle NewHandle(Kind kind) {
    auto& s = State();
    AndroidBridge::Handle h = s.next++;
    s.live[h] = kind;
    return h;
}

// The kind of a live handle; logs a misuse (stale or unknown handle) and gives nothing.
bool Lookup(AndroidBridge::Handle h, const char* op, Kind& kind) {
    auto& s = State();
    auto it = s.live.find(h);
    if (it == s.live.end()) {
        Log::Error(std::string("AndroidBridge: ") + op + " on a released or unknown handle " +
                   std::to_string(h));
        return false;
    }
    kind = it->second;
    return true;
}

void Rumble(std::int64_t ms) {
    auto& s = State();
    if (Application::headless()) return;
    if (!s.hapticTried) {
        s.hapticTried = true;
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0 && SDL_NumHaptics() > 0) {
            s.haptic = SDL_HapticOpen(0);
            if (s.haptic && SDL_HapticRumbleInit(s.haptic) != 0) {
                SDL_HapticClose(s.haptic);
                s.haptic = nullptr;
            }
        }
    }
    if (s.haptic) SDL_HapticRumblePlay(s.haptic, 0.6f, static_cast<Uint32>(ms));
}

}  // namespace

AndroidBridge::Handle AndroidBridge::FindClass(const std::string& className) {
    Handle h = NewHandle(className == kPlayerClass ? Kind::PlayerClass : Kind::OtherClass);
    Record({"FindClass", 0, className, "", h});
    return h;
}

AndroidBridge::Handle AndroidBridge::GetStaticObjectField(Handle cls, const std::string& field) {
    Kind kind;
    Handle h = 0;
    if (Lookup(cls, "GetStaticObjectField", kind) && kind == Kind::PlayerClass &&
        field == kCurrentActivityField)
        h = NewHandle(Kind::Activity);
    Record({"GetStaticObjectField", cls, field, "", h});
    return h;
}

AndroidBridge::Handle AndroidBridge::CallObjectMethod(Handle obj, const std::string& method,
                                                      const std::string& arg) {
    Kind kind;
    Handle h = 0;
    if (Lookup(obj, "CallObjectMethod", kind) && kind == Kind::Activity &&
        method == "getSystemService" && arg == "vibrator")
        h = NewHandle(Kind::Vibrator);
    Record({"CallObjectMethod", obj, method, arg, h});
    return h;
}

void AndroidBridge::CallVoidMethod(Handle obj, const std::string& method, std::int64_t arg) {
    Kind kind;
    Record({"CallVoidMethod", obj, method, std::to_string(arg), 0});
    if (!Lookup(obj, "CallVoidMethod", kind)) return;
    if (kind == Kind::Vibrator && method == "vibrate") {
        // A duration of zero or less is refused, as the vibrator service does.
        if (arg <= 0) return;
        Keep(State().vibrations, arg);
        Rumble(arg);
    }
}

void AndroidBridge::Release(Handle h) {
    auto& s = State();
    Record({"Release", h, "", "", 0});
    if (h == 0) return;
    Kind kind;
    if (Lookup(h, "Release", kind)) s.live.erase(h);
}

const std::vector<AndroidBridge::Call>& AndroidBridge::Calls() { return State().calls; }

void AndroidBridge::ClearCalls() {
    State().calls.clear();
    State().vibrations.clear();
}

int AndroidBridge::LiveHandles() { return static_cast<int>(State().live.size()); }

const std::vector<std::int64_t>& AndroidBridge::Vibrations() { return State().vibrations; }
