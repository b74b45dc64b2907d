#include "platform/core/date_time.h"

#include <sys/time.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

namespace {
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
}  // namespace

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
