// The time of day as the game reads it: seconds since midnight in
// hundredths, and the date and time texts of the top-score record.
#pragma once

#include <string>

namespace vortel {

class Platform;
struct LocalTime;

class Clock {
  public:
    // Hundredths of a second in a day: the readings run from 0 to one less.
    static constexpr long HUNDREDTHS_PER_DAY = 24L * 60 * 60 * 100;

    explicit Clock(Platform& platform);
    // Seconds since midnight from the time of day in hundredths, as a single;
    // falls back to 0 at midnight.
    float secondsSinceMidnight();
    std::string dateText();  // "MM-DD-YYYY"
    std::string timeText();  // "HH:MM:SS", seconds rounded; may read "24:00:00"

    // The hundredths since midnight of a time of day, and the reading that
    // secondsSinceMidnight gives throughout that hundredth.
    static long hundredthOfDay(const LocalTime& time);
    static float readingAt(long hundredth);

  private:
    Platform& platform_;
};

}  // namespace vortel
