// The debug log: one plain line per message, information or error.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Log {
enum class Level { Info, Error };
void Info(std::string_view message);
void Error(std::string_view message);
// "-" is stdout; an empty path silences the log (tests still see the recent lines).
void SetDestination(const std::string& pathOrDash);
// Lines written since the last ClearRecent(), kept for tests and tools.
const std::vector<std::string>& Recent();
void ClearRecent();
bool Contains(std::string_view text);
}  // namespace Log
