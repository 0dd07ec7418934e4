#include "machine/machine.h"

namespace vortel {

namespace {

// A key wait sleeps between empty polls instead of spinning. A key ends the
// sleep at once, so this only bounds how seldom an idle screen wakes.
constexpr double KEY_WAIT_WAKE_SECONDS = 1.0;
// The error report's pause, so that a key pressed in the instant of the
// failure does not dismiss it unseen.
constexpr double REPORT_PAUSE_SECONDS = 0.5;

}  // namespace

Machine::Machine(Platform& platform)
    : platform_(platform), clock(platform), tones(platform), files(platform) {}

void Machine::show() {
    platform_.present(console);
}

void Machine::waitWhile(const std::function<double()>& secondsLeft) {
    for (;;) {
        const double left = secondsLeft();
        if (left <= 0) {
            return;
        }
        show();
        platform_.idle(left);
    }
}

std::string Machine::pollKey() {
    show();
    return platform_.pollKey();
}

std::string Machine::waitForKey() {
    std::string key;
    waitWhile([this, &key] {
        key = pollKey();
        return key.empty() ? KEY_WAIT_WAKE_SECONDS : 0.0;
    });
    return key;
}

void Machine::waitForClock(const std::function<bool(float reading)>& met) {
    waitWhile([this, &met] { return clock.secondsUntil(met); });
}

void Machine::playTone(int frequency, float ticks) {
    if (const int periods = tones.prepareTone(ticks); periods > 0) {
        waitWhile([this] { return tones.secondsUntilRoom(); });
        tones.queueTone(frequency, periods);
    }
}

void Machine::beep() {
    waitWhile([this] { return tones.secondsUntilQuiet(); });
    platform_.bell();
}

void Machine::shutDown() {
    try {
        files.closeAllFiles();
    } catch (const RuntimeError&) {
        // Leaving anyway: a file that cannot be written out stays as it was.
    }
    tones.stopAll();
}

void Machine::endProgram(int status) {
    shutDown();
    console.showCursor();
    show();
    throw ProgramExit{status};
}

void Machine::errorReport(const RuntimeError& error) {
    // The report goes where the cursor is, as the screen's own output.
    files.setErrorTrap(false);
    std::string line = errorReportLine(error);
    console.writeLine("");
    console.writeLine(line);
    console.writeLine("");
    console.writeText("Hit any key to return to system");
    lastErrorReport_ = line + "\nHit any key to return to system\n";
    if (!error.fileName().empty()) {
        leaveFileNote({error.fileName(), errorMessage(error.code()),
                       error.code() == ErrorCode::FileNotFound});
    }
    // A moment's pause, then only a fresh key counts.
    const double until = platform_.monotonicSeconds() + REPORT_PAUSE_SECONDS;
    waitWhile([this, until] { return until - platform_.monotonicSeconds(); });
    while (!pollKey().empty()) {
    }
    waitForKey();
    console.writeLine("");
    endProgram(ERROR_EXIT_STATUS);
}

}  // namespace vortel
