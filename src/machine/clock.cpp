#include "machine/clock.h"

#include <cstdio>

#include "machine/extended_real.h"
#include "machine/platform.h"

namespace vortel {

namespace {

// From this many hundredths on, timeText rounds the seconds up.
constexpr int ROUND_UP_HUNDREDTHS = 50;

int hundredths(const LocalTime& t) {
    return static_cast<int>(t.microsecond / MICROSECONDS_PER_HUNDREDTH);
}

}  // namespace

Clock::Clock(Platform& platform) : platform_(platform) {}

std::int64_t Clock::hundredthOfDay(const LocalTime& t) {
    return microsecondOfDay(t) / MICROSECONDS_PER_HUNDREDTH;
}

float Clock::readingAt(std::int64_t hundredth) {
    // Divided with the wide mantissa and rounded once, to a single.
    return (ExtendedReal(hundredth) / 100).toFloat();
}

float Clock::secondsSinceMidnight() {
    return readingAt(hundredthOfDay(platform_.localTime()));
}

double Clock::secondsUntil(const std::function<bool(float reading)>& met) {
    const LocalTime now = platform_.localTime();
    const std::int64_t current = hundredthOfDay(now);
    if (met(readingAt(current))) {
        return 0.0;
    }
    // The first hundredth from now to the end of the day that meets it; the
    // day's end when none does.
    std::int64_t notYet = current;
    std::int64_t first = HUNDREDTHS_PER_DAY;
    while (first - notYet > 1) {
        const std::int64_t middle = notYet + (first - notYet) / 2;
        if (met(readingAt(middle))) {
            first = middle;
        } else {
            notYet = middle;
        }
    }
    const std::int64_t left = first * MICROSECONDS_PER_HUNDREDTH - microsecondOfDay(now);
    return static_cast<double>(left) / static_cast<double>(MICROSECONDS_PER_SECOND);
}

std::string Clock::dateText() {
    const LocalTime t = platform_.localTime();
    char text[32];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", t.month, t.day, t.year);
    return text;
}

std::string Clock::timeText() {
    const LocalTime t = platform_.localTime();
    int hour = t.hour;
    int minute = t.minute;
    int second = t.second;
    if (hundredths(t) >= ROUND_UP_HUNDREDTHS) {
        ++second;
    }
    // The carry runs up into the hours, which are never wrapped: "24:00:00".
    minute += second / 60;
    second %= 60;
    hour += minute / 60;
    minute %= 60;
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, minute, second);
    return text;
}

}  // namespace vortel
