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

class Machine {
  public:
    explicit Machine(Platform& platform);
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // Every wait of the program is one of these: each sleeps between its
    // tests (the screen shown first), so a waiting game uses next to no
    // processor time, and a key ends a sleep early.

    // The keyboard polled once, the screen shown first: "", one character,
    // or the zero byte and a scan code. Never waits.
    std::string pollKey();
    // The first key to come: polls, sleeping between empty polls.
    std::string waitForKey();
    // Returns once `met` holds for the clock's secondsSinceMidnight reading,
    // at once when it holds now; one sleep to the first hundredth at which
    // it holds (see Clock::secondsUntil for what `met` must be like).
    void waitForClock(const std::function<bool(float reading)>& met);
    // The speaker's tone of `ticks` clock ticks: waits while the queue is
    // more than one tone ahead, then queues it and returns while it sounds.
    void playTone(int frequency, float ticks);
    // The console bell, once every queued tone has ended.
    void beep();

    // The normal end: files closed, tones stopped, the cursor shown again
    // and the screen left as it is; exits with `status`.
    [[noreturn]] void endProgram(int status = 0);
    // What every end does, whatever ends the program: files closed (their
    // buffers written out) and the speaker silenced. Never throws.
    void shutDown();
    // The error report on the screen, a key, then the end with ERROR_EXIT_STATUS.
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
    // The one wait loop: sleeps (the screen shown first) as long as
    // `secondsLeft` answers more than 0, asking it again after every sleep,
    // since a key may end a sleep early.
    void waitWhile(const std::function<double()>& secondsLeft);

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
