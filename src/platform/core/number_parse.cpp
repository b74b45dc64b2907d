#include "platform/core/number_parse.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <type_traits>

namespace {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 200000
constexpr bool kNoFloatFromChars = true;
#else
constexpr bool kNoFloatFromChars = false;
#endif

// A whole decimal number with optional surrounding spaces and leading '+'.
template <class T>
std::optional<T> ParseNumber(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    T v{};
    // libc++ before 20 (emscripten's, in the web build) reads no floating point with
    // from_chars: strtod reads the same numbers there (the page's only locale is "C"), less
    // the hexadecimal ones from_chars does not take.
    if constexpr (std::is_floating_point_v<T> && kNoFloatFromChars) {
        if (text.find_first_of("xX") != std::string_view::npos || text.front() == '+')
            return std::nullopt;
        std::string copy(text);
        char* end = nullptr;
        errno = 0;
        v = static_cast<T>(std::strtod(copy.c_str(), &end));
        if (errno == ERANGE || end != copy.c_str() + copy.size()) return std::nullopt;
        return v;
    } else {
        auto res = std::from_chars(text.data(), text.data() + text.size(), v);
        if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
        return v;
    }
}
}  // namespace

std::optional<int32_t> Strings::ParseInt32(std::string_view text) {
    return ParseNumber<int32_t>(text);
}
std::optional<int64_t> Strings::ParseInt64(std::string_view text) {
    return ParseNumber<int64_t>(text);
}

std::optional<double> Strings::ParseDouble(std::string_view text) {
    return ParseNumber<double>(text);
}

int32_t Numbers::TruncateToInt(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.f) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}
