// Files of the data directory the game reads, written there as any bytes: "ads.json" (the
// first byte's low bit clear) or a made stage record "made_stages/stage001.json" (set).
// Reading gives a usable configuration or record, or error lines, never a crash; the ad
// settings stay within their ranges; a made record that reads cleanly is kept and reads back
// to the same record.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "builder/CreateScriptable.h"
#include "fuzz_support.h"
#include "platform/device/ads.h"

namespace {
void Put(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

bool InRange(float seconds) { return std::isfinite(seconds) && seconds >= 0 && seconds <= 3600; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::Quiet();
    if (size < 1) return 0;
    const std::string& dir = Application::dataDir();
    if (!(data[0] & 1)) {
        Put(dir + "/ads.json", data + 1, size - 1);
        Ads::Config c = Ads::LoadConfig();
        if (!InRange(c.loadDelay) || !InRange(c.rewardedSeconds)) std::abort();
        return 0;
    }
    std::filesystem::create_directories(dir + "/made_stages");
    Put(CreateScriptable::SavedPath(1), data + 1, size - 1);
    auto stage = CreateScriptable::LoadSaved(1);
    if (!stage) {
        if (Log::Recent().empty()) std::abort();  // an unreadable record is said
        return 0;
    }
    std::string json = stage->ToJson();
    if (!CreateScriptable::Save(1, *stage)) std::abort();
    auto again = CreateScriptable::LoadSaved(1);
    if (!again || again->ToJson() != json) std::abort();
    return 0;
}
