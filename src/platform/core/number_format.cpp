#include "platform/core/number_format.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/culture.h"

std::string Format::ZeroPadded(int64_t value, int digits) {
    // Via unsigned so that INT64_MIN has a magnitude.
    uint64_t magnitude =
        value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string s = std::to_string(magnitude);
    if (static_cast<int>(s.size()) < digits)
        s.insert(0, static_cast<size_t>(digits) - s.size(), '0');
    return value < 0 ? "-" + s : s;
}

std::string Format::General(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(value));
    std::string text = buf;
    // snprintf writes the C locale's "."; the culture decides what the player reads.
    char separator = Culture::DecimalSeparator(Culture::Current());
    if (separator != '.')
        for (char& c : text)
            if (c == '.') c = separator;
    return text;
}
