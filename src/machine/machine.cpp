#include "machine/machine.h"

#include <cmath>

namespace vortel {

namespace {

constexpr long MICROSECONDS_PER_HUNDREDTH = 10'000;

}  // namespace

Machine::Machine(Platform& platform)
    : platform_(platform),
      console(*this),
      clock(platform),
      tones(platform, *this),
      files(platform) {}

void Machine::show() {
    platform_.present(console);
}

void Machine::idle(double seconds) {
    show();
    platform_.idle(seconds);
}

std::string Machine::pollKey() {
    show();
    return platform_.pollKey();
}

void Machine::idleUntilClockMeets(const std::function<bool(float reading)>& met) {
    const LocalTime now = platform_.localTime();
    const long current = Clock::hundredthOfDay(now);
    if (met(Clock::readingAt(current))) {
        return;
    }
    // The first hundredth from now to the end of the day that meets it; the
    // day's end (midnight, where the reading falls back to 0) when none does.
    long notYet = current;
    long first = Clock::HUNDREDTHS_PER_DAY;
    while (first - notYet > 1) {
        const long middle = notYet + (first - notYet) / 2;
        if (met(Clock::readingAt(middle))) {
            first = middle;
        } else {
            notYet = middle;
        }
    }
    const long microsecondsIntoDay =
        ((now.hour * 60L + now.minute) * 60L + now.second) * 1'000'000L + now.microsecond;
    idle(static_cast<double>(first * MICROSECONDS_PER_HUNDREDTH - microsecondsIntoDay) / 1e6);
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
    // A moment's pause, so a key pressed in the instant of the failure does
    // not dismiss the report unseen; then only a fresh key counts.
    double until = platform_.monotonicSeconds() + 0.5;
    while (platform_.monotonicSeconds() < until) {
        idle(until - platform_.monotonicSeconds());
    }
    while (!console.pollKey().empty()) {
    }
    while (console.pollKey().empty()) {
        // A key ends the sleep at once; the length only bounds the wake-ups.
        idle(1.0);
    }
    console.writeLine("");
    endProgram(255);
}

}  // namespace vortel
