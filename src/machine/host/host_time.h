// The real computer's clocks: the time of day, and a clock that never
// jumps, which the tone timeline, the waits and the window's blink run on.
#pragma once

#include "machine/local_time.h"

namespace vortel {

// Seconds on the monotonic clock (from an arbitrary start).
double hostMonotonicSeconds();
// The local date and time of day, to the microsecond.
LocalTime hostLocalTime();

}  // namespace vortel
