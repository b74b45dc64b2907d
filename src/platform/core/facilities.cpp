// General facilities: random numbers, number formats, regex replacement, parsing, dates.
#include "platform/core/facilities.h"

#include <sys/time.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <random>
#include <regex>
#include <string>
#include <type_traits>

#include "platform/core/log.h"

namespace {
std::mt19937_64& Engine() {
    static std::mt19937_64 engine{std::random_device{}()};
    return engine;
}

// Floor division, for dates before 1970.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    const int64_t era = FloorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct Civil {
    int64_t year;
    int month, day;
};
Civil CivilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = FloorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (m <= 2), m, d};
}

constexpr int64_t kMicrosPerDay = 86400LL * 1000000;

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

void Random::SetSeed(uint64_t seed) { Engine().seed(seed); }

float Random::Range(float min, float max) {
    // An integer step over 2^24 + 1 points makes both ends reachable with float resolution.
    constexpr uint32_t kSteps = 1u << 24;
    std::uniform_int_distribution<uint32_t> d(0, kSteps);
    float t = static_cast<float>(d(Engine())) / static_cast<float>(kSteps);
    if (t >= 1.f) return max;
    return min + (max - min) * t;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    std::uniform_int_distribution<int64_t> d(min, static_cast<int64_t>(max) - 1);
    return static_cast<int>(d(Engine()));
}

float Random::Value() { return Range(0.f, 1.f); }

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

namespace {
struct CultureState {
    bool read = false;
    std::string tag;
};
CultureState& CultureS() {
    static CultureState s;
    return s;
}

// "de_DE.UTF-8@euro" -> "de-DE"; "C" and "POSIX" are the invariant culture.
std::string TagFromLocaleName(std::string name) {
    if (auto cut = name.find_first_of(".@"); cut != std::string::npos) name.resize(cut);
    if (name.empty() || name == "C" || name == "POSIX") return "";
    for (char& c : name)
        if (c == '_') c = '-';
    return name;
}
}  // namespace

const std::string& Culture::Current() {
    auto& s = CultureS();
    if (!s.read) {
        s.read = true;
        for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
            const char* v = std::getenv(var);
            if (v && *v) {
                s.tag = TagFromLocaleName(v);
                break;
            }
        }
    }
    return s.tag;
}

void Culture::SetCurrent(const std::string& tag) {
    CultureS().read = true;
    CultureS().tag = tag;
}

char Culture::DecimalSeparator(const std::string& tag) {
    std::string lang = tag.substr(0, tag.find('-'));
    for (char& c : lang) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Languages whose usual number format writes a decimal comma.
    static const char* const kComma[] = {"af", "az", "be", "bg", "bs", "ca", "cs", "da", "de", "el",
                                         "es", "et", "eu", "fi", "fo", "fr", "gl", "hr", "hu", "hy",
                                         "id", "is", "it", "ka", "kk", "ky", "lt", "lv", "mk", "mn",
                                         "nb", "nl", "nn", "no", "pl", "pt", "ro", "ru", "sk", "sl",
                                         "sq", "sr", "sv", "tr", "uk", "uz", "vi"};
    for (const char* l : kComma)
        if (lang == l) return ',';
    return '.';
}

std::string Strings::RegexReplace(const std::string& input, const std::string& pattern,
                                  const std::string& replacement) {
    try {
        return std::regex_replace(input, std::regex(pattern, std::regex::ECMAScript), replacement);
    } catch (const std::regex_error& e) {
        Log::Error("regular expression \"" + pattern + "\" is invalid: " + e.what());
        return input;
    }
}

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

DateTime DateTime::Now() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    std::time_t secs = tv.tv_sec;
    std::tm local{};
    localtime_r(&secs, &local);
    // tm_gmtoff is the local offset including summer time.
    return DateTime{(static_cast<int64_t>(secs) + local.tm_gmtoff) * 1000000 + tv.tv_usec};
}

DateTime DateTime::Of(int year, int month, int day, int hour, int minute, int second,
                      int microsecond) {
    int64_t m0 = static_cast<int64_t>(month) - 1;
    int64_t y = year + FloorDiv(m0, 12);
    int64_t m = m0 - FloorDiv(m0, 12) * 12 + 1;
    int64_t days = DaysFromCivil(y, m, 1) + day - 1;
    int64_t secs = days * 86400 + static_cast<int64_t>(hour) * 3600 +
                   static_cast<int64_t>(minute) * 60 + second;
    return DateTime{secs * 1000000 + microsecond};
}

int DateTime::Year() const {
    return static_cast<int>(CivilFromDays(FloorDiv(microseconds, kMicrosPerDay)).year);
}
int DateTime::Month() const { return CivilFromDays(FloorDiv(microseconds, kMicrosPerDay)).month; }
int DateTime::Day() const { return CivilFromDays(FloorDiv(microseconds, kMicrosPerDay)).day; }
int DateTime::Hour() const {
    return static_cast<int>((microseconds - FloorDiv(microseconds, kMicrosPerDay) * kMicrosPerDay) /
                            3600000000LL);
}
int DateTime::Minute() const {
    return static_cast<int>((microseconds - FloorDiv(microseconds, 3600000000LL) * 3600000000LL) /
                            60000000);
}
int DateTime::Second() const {
    return static_cast<int>((microseconds - FloorDiv(microseconds, 60000000) * 60000000) / 1000000);
}
int DateTime::Microsecond() const {
    return static_cast<int>(microseconds - FloorDiv(microseconds, 1000000) * 1000000);
}

std::string DateTime::ToString() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", Year(), Month(), Day(), Hour(),
                  Minute(), Second());
    return buf;
}
