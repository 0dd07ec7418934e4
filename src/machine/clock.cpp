#include "machine/clock.h"

#include "machine/platform.h"

namespace vortel {

// TODO(build): not built yet.
Clock::Clock(Platform& platform) : platform_(platform) {}
float Clock::secondsSinceMidnight() {
    LocalTime t = platform_.localTime();
    return static_cast<float>(((t.hour * 60 + t.minute) * 60 + t.second) * 100 +
                              t.microsecond / 10000) /
           100.0F;
}
std::string Clock::dateText() { return "01-01-2000"; }
std::string Clock::timeText() { return "00:00:00"; }

}  // namespace vortel
