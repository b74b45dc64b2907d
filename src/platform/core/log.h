// The debug log: one plain line per message, information or error.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Log {
enum class Level { Info, Error };
// A longer message is cut to this many bytes (on a character boundary) and says how many
// bytes were left out, so one line never fills a log file.
constexpr std::size_t MaxLineBytes = 4096;
void Info(std::string_view message);
void Error(std::string_view message);
// "-" is stdout; an empty path silences the log (tests still see the recent lines).
// A file is appended to; with `maxBytes` above 0 it is kept under that size: once full it
// is renamed to "<path>.1" (replacing an older one) and a fresh file is started.
void SetDestination(const std::string& pathOrDash, std::size_t maxBytes = 0);
// Lines written since the last ClearRecent(), kept for tests and tools.
const std::vector<std::string>& Recent();
void ClearRecent();
bool Contains(std::string_view text);
}  // namespace Log
