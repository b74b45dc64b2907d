// General facilities: uniform random numbers with a settable seed, the number formats the
// game writes, regular-expression replacement, decimal parsing and the local date and time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Random {
// Same seed, same sequence of draws (replays and tests rely on it).
void SetSeed(uint64_t seed);
// Uniform in [min, max], both ends included.
float Range(float min, float max);
// Uniform in [min, max): the upper end is excluded. Returns min when max <= min.
int Range(int min, int max);
// Uniform in [0, 1], both ends included.
float Value();
}  // namespace Random

namespace Format {
// `value` written with at least `digits` digits, zero-padded after the sign: the custom
// formats "00", "000" and "0000" (ZeroPadded(7, 3) is "007", ZeroPadded(1000, 3) "1000",
// ZeroPadded(-5, 3) "-005").
std::string ZeroPadded(int64_t value, int digits);
// The general format of a 32-bit float: at most 7 significant digits, no trailing zeros,
// scientific notation ("1E-05", "1.5E+10") only for very small or large magnitudes; the
// current culture's decimal separator ("1.4" in "en-US", "1,4" in "de-DE"). NaN and
// infinities read "NaN", "Infinity", "-Infinity".
std::string General(float value);
}  // namespace Format

namespace Culture {
// The device's culture as a language tag ("en-US", "de-DE"); on desktop read once from
// LC_ALL, LC_NUMERIC or LANG ("de_DE.UTF-8" -> "de-DE"); "" (invariant) when none is set.
const std::string& Current();
// Overrides the device's culture ("" for the invariant culture).
void SetCurrent(const std::string& tag);
// The decimal separator of `tag`: ',' for the languages that write a decimal comma.
char DecimalSeparator(const std::string& tag);
}  // namespace Culture

namespace Strings {
// Every match of the ECMAScript regular expression `pattern` in `input` replaced by
// `replacement` ($1... refer to groups). An invalid pattern logs one error line and
// returns `input` unchanged.
std::string RegexReplace(const std::string& input, const std::string& pattern,
                         const std::string& replacement);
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

// A wall-clock date and time with microseconds and no time zone. It counts microseconds
// from 1970-01-01 00:00:00 of its own clock, so local times compare and subtract simply.
struct DateTime {
    int64_t microseconds = 0;

    // The device's local date and time now.
    static DateTime Now();
    // Gregorian calendar fields; out-of-range fields carry over (month 13 is next January).
    static DateTime Of(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                       int microsecond = 0);
    static DateTime FromSeconds(int64_t seconds) { return DateTime{seconds * 1000000}; }

    int Year() const;
    int Month() const;  // 1..12
    int Day() const;    // 1..31
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Microsecond() const;
    // "2026-12-23 00:27:56"
    std::string ToString() const;

    bool operator==(const DateTime&) const = default;
    auto operator<=>(const DateTime&) const = default;
};
