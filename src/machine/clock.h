// The time of day as the game reads it: seconds since midnight in
// hundredths, and the date and time texts of the top-score record.
#pragma once

#include <string>

namespace vortel {

class Platform;

class Clock {
  public:
    explicit Clock(Platform& platform);
    // Seconds since midnight from the time of day in hundredths, as a single;
    // falls back to 0 at midnight.
    float secondsSinceMidnight();
    std::string dateText();  // "MM-DD-YYYY"
    std::string timeText();  // "HH:MM:SS", seconds rounded; may read "24:00:00"

  private:
    Platform& platform_;
};

}  // namespace vortel
