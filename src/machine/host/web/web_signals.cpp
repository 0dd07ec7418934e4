// The page's form of the host's signals: the browser sends the page none.
// Nothing ends the program from outside but closing the page, nothing stops
// and continues it, and no fault kills it by a signal.
#include <poll.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "machine/host/host_signals.h"

namespace vortel {

SignalWatch::SignalWatch() = default;

SignalWatch::~SignalWatch() = default;

int SignalWatch::endingSignal() {
    return 0;
}

bool SignalWatch::takeContinued() {
    return false;
}

void SignalWatch::noteContinued() {}

bool SignalWatch::waitForInput(int fd, double seconds) {
    pollfd input{fd, POLLIN, 0};
    const double milliseconds = std::ceil(std::max(seconds, 0.0) * 1000.0);
    (void)poll(&input, 1, static_cast<int>(milliseconds));
    return true;
}

LastResort::LastResort(void (*)()) {}

LastResort::~LastResort() = default;

int endingSignalOfStatus(int) {
    return 0;
}

void dieOfSignal(int signal) {
    std::_Exit(SIGNAL_STATUS_BASE + signal);
}

}  // namespace vortel
