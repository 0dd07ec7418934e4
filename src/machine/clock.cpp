#include "machine/clock.h"

#include <cstdio>

#include "machine/extended_real.h"
#include "machine/platform.h"

namespace vortel {

namespace {

constexpr int MICROSECONDS_PER_HUNDREDTH = 10000;
// From this many hundredths on, timeText rounds the seconds up.
constexpr int ROUND_UP_HUNDREDTHS = 50;

int hundredths(const LocalTime& t) {
    return t.microsecond / MICROSECONDS_PER_HUNDREDTH;
}

}  // namespace

Clock::Clock(Platform& platform) : platform_(platform) {}

long Clock::hundredthOfDay(const LocalTime& t) {
    return ((t.hour * 60L + t.minute) * 60L + t.second) * 100L + hundredths(t);
}

float Clock::readingAt(long hundredth) {
    // Divided with the wide mantissa and rounded once, to a single.
    return (ExtendedReal(hundredth) / 100).toFloat();
}

float Clock::secondsSinceMidnight() {
    return readingAt(hundredthOfDay(platform_.localTime()));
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
