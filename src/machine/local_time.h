// The local date and time of day, and the arithmetic of the time of day,
// written once for the clock and both platforms. The counts run to about
// 8.6e10 microseconds a day: 64-bit throughout, for machines whose long has
// 32 bits.
#pragma once

#include <cstdint>

namespace vortel {

// The local date and time of day, to the microsecond.
struct LocalTime {
    int year = 2000;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int microsecond = 0;
};

constexpr std::int64_t MICROSECONDS_PER_SECOND = 1'000'000;
constexpr std::int64_t MICROSECONDS_PER_HUNDREDTH = MICROSECONDS_PER_SECOND / 100;
constexpr std::int64_t SECONDS_PER_DAY = 24 * 60 * 60;
constexpr std::int64_t MICROSECONDS_PER_DAY = SECONDS_PER_DAY * MICROSECONDS_PER_SECOND;

// The microseconds since midnight of a time of day.
constexpr std::int64_t microsecondOfDay(const LocalTime& t) {
    const std::int64_t seconds = (std::int64_t{t.hour} * 60 + t.minute) * 60 + t.second;
    return seconds * MICROSECONDS_PER_SECOND + t.microsecond;
}

// Sets the time of day of `t` to `microsecond` (0 up to a day) after
// midnight; the date stays as it is.
constexpr void setMicrosecondOfDay(LocalTime& t, std::int64_t microsecond) {
    const std::int64_t second = microsecond / MICROSECONDS_PER_SECOND;
    t.hour = static_cast<int>(second / 3600);
    t.minute = static_cast<int>(second / 60 % 60);
    t.second = static_cast<int>(second % 60);
    t.microsecond = static_cast<int>(microsecond % MICROSECONDS_PER_SECOND);
}

}  // namespace vortel
