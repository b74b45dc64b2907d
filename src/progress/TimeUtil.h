// Unix time of a wall-clock date and time (used for the first-open time).
#pragma once

#include <cstdint>

#include "platform/core/date_time.h"

struct TimeUtil {
    // 1970-01-01 00:00:00, no time zone.
    static constexpr DateTime UnixEpoch{0};

    // Whole seconds from UnixEpoch to `dateTime`, truncated toward zero. The time zone is
    // ignored: given the local clock it is local wall-clock seconds since 1970.
    static int64_t GetUnixTime(DateTime dateTime);
    static DateTime GetDateTime(int64_t unixTime);
};
