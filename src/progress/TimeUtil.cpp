// Unix time of wall-clock dates.
#include "progress/TimeUtil.h"

int64_t TimeUtil::GetUnixTime(DateTime dateTime) {
    // Integer division truncates toward zero: half a second before the epoch gives 0.
    return (dateTime.microseconds - UnixEpoch.microseconds) / 1000000;
}

DateTime TimeUtil::GetDateTime(int64_t unixTime) {
    return DateTime{UnixEpoch.microseconds + unixTime * 1000000};
}
