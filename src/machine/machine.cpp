#include "machine/machine.h"

#include <cmath>

namespace vortel {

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

void Machine::idleUntilNextHundredth() {
    LocalTime now = platform_.localTime();
    int intoHundredth = now.microsecond % 10000;
    idle((10000 - intoHundredth) / 1e6);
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
        idle(0.05);
    }
    console.writeLine("");
    endProgram(255);
}

}  // namespace vortel
