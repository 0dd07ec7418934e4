#include "machine/machine.h"

#include <cmath>

namespace vortel {

Machine::Machine(Platform& platform)
    : platform_(platform), console(platform), clock(platform), tones(*this), files(platform) {}

void Machine::idle(double seconds) {
    platform_.present(console);
    platform_.idle(seconds);
}

void Machine::idleUntilNextHundredth() {
    LocalTime now = platform_.localTime();
    int intoHundredth = now.microsecond % 10000;
    idle((10000 - intoHundredth) / 1e6);
}

void Machine::endProgram(int status) {
    try {
        files.closeAllFiles();
    } catch (const RuntimeError&) {
        // Leaving anyway: a file that cannot be written out stays as it was.
    }
    tones.stopAll();
    platform_.present(console);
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
