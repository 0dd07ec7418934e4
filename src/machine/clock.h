// The time of day as the game reads it: seconds since midnight in
// hundredths, and the date and time texts of the top-score record.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "machine/local_time.h"

namespace vortel {

class Platform;

class Clock {
  public:
    // Hundredths of a second in a day: the readings run from 0 to one less.
    static constexpr std::int64_t HUNDREDTHS_PER_DAY =
        MICROSECONDS_PER_DAY / MICROSECONDS_PER_HUNDREDTH;

    explicit Clock(Platform& platform);
    // Seconds since midnight from the time of day in hundredths, as a single;
    // falls back to 0 at midnight.
    float secondsSinceMidnight();
    std::string dateText();  // "MM-DD-YYYY"
    std::string timeText();  // "HH:MM:SS", seconds rounded; may read "24:00:00"

    // How long from now until the first hundredth of today at which `met`
    // holds for the secondsSinceMidnight reading: 0 when it holds now, and
    // the time to midnight (where the reading falls back to 0) when it holds
    // nowhere before. `met` must stay false and then true as the day's
    // readings rise (a wait's "elapsed beyond its time" does).
    double secondsUntil(const std::function<bool(float reading)>& met);

    // The hundredths since midnight of a time of day, and the reading that
    // secondsSinceMidnight gives throughout that hundredth.
    static std::int64_t hundredthOfDay(const LocalTime& time);
    static float readingAt(std::int64_t hundredth);

  private:
    Platform& platform_;
};

}  // namespace vortel
