// Wall-clock dates and times.
#pragma once

#include <cstdint>
#include <string>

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
