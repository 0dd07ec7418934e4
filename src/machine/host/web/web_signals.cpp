// The browser sends the page no signals: nothing ends the program from
// outside but closing the page, and nothing stops and continues it.
#include "machine/host/host_signals.h"

namespace vortel {

int SignalWatch::endingSignal() {
    return 0;
}

bool SignalWatch::takeContinued() {
    return false;
}

}  // namespace vortel
