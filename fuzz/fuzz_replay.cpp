// Replay files: any bytes parse to a replay or to one error line, and a parsed replay
// writes out text that parses back to the same events.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/core/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto replay = Replay::Parse(text, error);
    if (!replay) {
        if (error.empty() || error.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    for (auto& e : replay->events())
        if (replay->EventsAt(e.frame).empty()) std::abort();
    auto again = Replay::Parse(replay->ToJson(), error);
    if (!again || again->ToJson() != replay->ToJson()) std::abort();
    return 0;
}
