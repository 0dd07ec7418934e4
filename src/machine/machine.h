// The machine the game runs on: screen and keyboard, speaker, clock, random
// numbers and files, over one Platform (the host, or the simulated machine
// of the tests). The game's procedures reach the outside only through here.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "machine/clock.h"
#include "machine/console.h"
#include "machine/errors.h"
#include "machine/files.h"
#include "machine/platform.h"
#include "machine/random_source.h"
#include "machine/tone_generator.h"

namespace vortel {

// A word about one file of the current directory, for the player to read
// once the screen is given back (the screen cannot say where that is).
struct FileNote {
    std::string fileName;  // as the game names it, e.g. "VORTEL.DAT"
    std::string message;   // e.g. "File not found"
    bool missing = false;  // the file is not there at all
};

class Machine : public KeySource, public Idler {
  public:
    explicit Machine(Platform& platform);
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    Platform& platform() { return platform_; }

    // Let time pass: show the screen, then sleep for at most `seconds` or
    // until a key arrives. Every wait of the game loops over this between
    // clock readings, so a waiting game uses next to no processor time.
    void idle(double seconds) override;
    // The console's keys: the screen is shown, then the keyboard polled.
    std::string pollKey() override;
    // The one sleep of a wait on the time of day: idles until the first
    // hundredth of today at which `met` holds for the secondsSinceMidnight
    // reading, or until midnight when none does, and returns at once when it
    // holds now. `met` must stay false and then true as the day's readings
    // rise (a wait's "elapsed beyond its time" does). A key may end the
    // sleep early: the caller reads the clock and tests its condition again.
    void idleUntilClockMeets(const std::function<bool(float reading)>& met);

    // The normal end: files closed, tones stopped, the cursor shown again
    // and the screen left as it is; exits with `status`.
    [[noreturn]] void endProgram(int status = 0);
    // What every end does, whatever ends the program: files closed (their
    // buffers written out) and the speaker silenced. Never throws.
    void shutDown();
    // The error report on the screen, a key, then the end with status 255.
    [[noreturn]] void errorReport(const RuntimeError& error);
    // The report's lines as last shown, for the host to repeat on standard
    // error once the terminal is back to normal ("" when none was shown).
    const std::string& lastErrorReport() const { return lastErrorReport_; }
    // The notes about files, in the order left: one from an error report
    // that concerns a file, and any the game leaves itself.
    void leaveFileNote(FileNote note) { fileNotes_.push_back(std::move(note)); }
    const std::vector<FileNote>& fileNotes() const { return fileNotes_; }

  private:
    // Brings the console to the display: the one place the screen is shown.
    void show();

    Platform& platform_;

  public:
    Console console;
    Clock clock;
    ToneGenerator tones;
    RandomSource random;
    FileTable files;

  private:
    std::string lastErrorReport_;
    std::vector<FileNote> fileNotes_;
};

// Runs one step of a trapped sequence: while the error trap is on, an error
// abandons the rest of the step and the sequence goes on with the next one;
// while it is off, the error goes on up to the error report.
template <typename Step>
void trappedStep(Machine& machine, Step&& step) {
    try {
        step();
    } catch (const RuntimeError&) {
        if (!machine.files.errorTrap()) {
            throw;
        }
    }
}

}  // namespace vortel
