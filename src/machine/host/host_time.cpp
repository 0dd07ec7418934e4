/*
 * Reads the system's steady clock for intervals and its real-time clock for the local date and
 * time.
 */
#include "machine/host/host_time.h"

#include <chrono>
#include <ctime>

namespace vortel {

double hostMonotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

LocalTime hostLocalTime() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    // struct tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1;
    // nanoseconds are cut, not rounded, keeping microseconds below 1000000.
    return LocalTime{local.tm_year + 1900,
                     local.tm_mon + 1,
                     local.tm_mday,
                     local.tm_hour,
                     local.tm_min,
                     local.tm_sec,
                     static_cast<int>(now.tv_nsec / 1000)};
}

}  // namespace vortel
