// The bridge to objects of the Android runtime: class and object handles, static fields,
// method calls and releases, shaped like the native interface an Android build uses.
// The desktop build stands in a small model of the runtime (the engine's player class,
// its current activity and the vibrator service), records the recent calls in order for tests,
// and turns vibrate(ms) into a rumble where SDL finds a haptic device.
//
// The Android build implements each call with JNI on SDL_AndroidGetJNIEnv(), on the game's
// thread (android/README.md):
// - FindClass: env->FindClass(name), a global ref as the handle. SDL's thread may not see
//   the app's class loader; look the class up once from SDL_AndroidGetActivity()'s
//   getClassLoader() when FindClass fails. kPlayerClass is android/app's SunrisePlayer.
// - GetStaticObjectField: GetStaticFieldID(cls, field, "Landroid/app/Activity;"), then
//   GetStaticObjectField; a null object is handle 0.
// - CallObjectMethod(obj, "getSystemService", "vibrator"):
//   "(Ljava/lang/String;)Ljava/lang/Object;" with a NewStringUTF argument.
// - CallVoidMethod(obj, "vibrate", ms): "(J)V" (android.os.Vibrator; the manifest holds the
//   VIBRATE permission). A pending Java exception is cleared and logged, never left set.
// - Release: DeleteGlobalRef. Local refs made on the way are deleted before returning.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace AndroidBridge {
// 0 is "no object". Every handle obtained must be released once.
using Handle = std::uint64_t;

// The engine's Android player class and the static field that holds the current activity.
inline constexpr const char* kPlayerClass = "org/sunrise/engine/SunrisePlayer";
inline constexpr const char* kCurrentActivityField = "currentActivity";

Handle FindClass(const std::string& className);
// A static object field of a class (e.g. the current activity); 0 when absent.
Handle GetStaticObjectField(Handle cls, const std::string& field);
// obj.method(stringArg) returning an object, e.g. getSystemService("vibrator"); 0 when absent.
Handle CallObjectMethod(Handle obj, const std::string& method, const std::string& arg);
// obj.method(longArg) returning nothing, e.g. vibrate(30).
void CallVoidMethod(Handle obj, const std::string& method, std::int64_t arg);
void Release(Handle h);

// --- Desktop record (empty on Android) ---
struct Call {
    std::string
        op;  // "FindClass", "GetStaticObjectField", "CallObjectMethod", "CallVoidMethod", "Release"
    Handle target = 0;  // the handle called on (or released)
    std::string name;   // class, field or method name
    std::string arg;    // the argument as text ("vibrator", "30"), empty if none
    Handle result = 0;  // handle returned, if any
};
// The calls since ClearCalls() in order; past 2 x MaxRecordedCalls the oldest go, so the
// record holds at least the last MaxRecordedCalls.
inline constexpr std::size_t MaxRecordedCalls = 256;
const std::vector<Call>& Calls();
void ClearCalls();
// Handles handed out and not yet released.
int LiveHandles();
// Milliseconds of the vibrate requests the vibrator received, in order (as many as Calls()
// keeps).
const std::vector<std::int64_t>& Vibrations();
}  // namespace AndroidBridge
