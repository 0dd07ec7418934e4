// The one door between the game and the computer it runs on.
//
// Everything the machine services need from outside (time, sleeping, the
// display, the keys, the bell, the sound output and the files of the current
// directory) passes through this interface. Two implementations exist: the
// host (src/machine/host, with three front ends: a terminal or a window on
// the computer, POSIX and SDL, and a page of the browser, whose files are
// the browser's storage for the page) and the simulated machine of the
// tests (src/machine/sim: virtual clock, scripted keys, recorded tones,
// in-memory files). Nothing in the game's folders may know which one runs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "machine/console.h"
#include "machine/errors.h"
#include "machine/local_time.h"

namespace vortel {

// Receives the tone timeline that the ToneGenerator plans. Times are on the
// platform's monotonic clock, in seconds.
class ToneSink {
  public:
    virtual ~ToneSink() = default;
    // A square tone of `frequency` Hz sounding from `start` to `end`.
    virtual void scheduleTone(int frequency, double start, double end) = 0;
    // Every tone scheduled to sound at or after `at` is dropped; a tone
    // sounding at `at` is cut off there.
    virtual void stopTones(double at) = 0;
};

// A file being written: the bytes go to a new file beside the target and
// replace the target only when commit() succeeds, so a failure or a kill
// part-way leaves the old file as it was.
class FileWriter {
  public:
    virtual ~FileWriter() = default;  // without commit(): the target is left untouched
    // Returns the error of a failed write, if any.
    virtual std::optional<ErrorCode> write(std::string_view bytes) = 0;
    virtual std::optional<ErrorCode> commit() = 0;
};

// Held while a file is re-read, compared and rewritten, so that two programs
// saving the same file take turns; let go when destroyed.
class FileHold {
  public:
    virtual ~FileHold() = default;
};

class Platform {
  public:
    virtual ~Platform() = default;

    // --- time ---
    // A clock that never jumps, for the tone timeline.
    virtual double monotonicSeconds() = 0;
    virtual LocalTime localTime() = 0;
    // Nothing to do until time passes: sleep for at most `seconds`, waking
    // sooner when a key arrives. The simulated machine advances its virtual
    // clock by `seconds`. (The Machine shows the screen before each call.)
    virtual void idle(double seconds) = 0;

    // --- display and keyboard ---
    // Make the display show the console's cells (only what changed).
    virtual void present(const Console& console) = 0;
    // "" when no key waits, one character for a key with a character code,
    // or the zero byte and the scan code for a key without one. Never waits.
    virtual std::string pollKey() = 0;
    virtual void bell() = 0;

    // --- sound ---
    virtual ToneSink& toneSink() = 0;

    // --- files of the current directory ---
    // The whole content of a file, or the error of the failure.
    struct ReadResult {
        std::string bytes;
        std::optional<ErrorCode> error;
    };
    virtual ReadResult readFile(const std::string& name) = 0;
    struct WriteResult {
        std::unique_ptr<FileWriter> writer;
        std::optional<ErrorCode> error;
    };
    virtual WriteResult createFile(const std::string& name) = 0;
    // Waits, within reason, until no other program holds `name`, and holds
    // it; the error of the failure (another program holding it for too long
    // is "Permission denied").
    struct HoldResult {
        std::unique_ptr<FileHold> hold;
        std::optional<ErrorCode> error;
    };
    virtual HoldResult holdFile(const std::string& name) = 0;
};

}  // namespace vortel
