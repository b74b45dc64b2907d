// Numbers read from text, and floats read as integers.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Strings {
// A decimal integer: optional sign, digits only, surrounding white space allowed; nothing
// when malformed or out of range.
std::optional<int32_t> ParseInt32(std::string_view text);
std::optional<int64_t> ParseInt64(std::string_view text);
// A decimal number with "." as the separator ("1.5", "-2", "3e2"); nothing when malformed.
std::optional<double> ParseDouble(std::string_view text);
}  // namespace Strings

namespace Numbers {
// A float used as an integer: truncated toward zero (2.9 -> 2, -0.5 -> 0), saturated at the
// int32 range, NaN -> 0.
int32_t TruncateToInt(float value);
}  // namespace Numbers
