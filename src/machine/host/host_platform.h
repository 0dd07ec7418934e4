// The real computer as the game's Platform: the terminal through curses,
// the sound output through SDL, the time of day and the files of the
// current directory through POSIX.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "machine/host/audio_output.h"
#include "machine/host/terminal_display.h"
#include "machine/platform.h"

namespace vortel {

// Runs the whole program on this computer and returns the exit status.
// Takes the terminal over, and gives it back on every way out.
int runOnHost();

// The Platform over a terminal that curses already runs (see runOnHost).
// Its waits and polls throw HostSignal once an ending signal has come.
class HostPlatform : public Platform {
  public:
    // `input` is the terminal's file, to sleep on until a key comes.
    HostPlatform(ToneSink& tones, bool unicode, int input);

    double monotonicSeconds() override;
    LocalTime localTime() override;
    void idle(double seconds) override;

    void present(const Console& console) override;
    std::string pollKey() override;
    void bell() override;

    ToneSink& toneSink() override { return tones_; }

    ReadResult readFile(const std::string& name) override;
    WriteResult createFile(const std::string& name) override;

  private:
    // Keys typed ahead beyond this many are dropped, as a full PC buffer does.
    static constexpr std::size_t KEY_BUFFER_SIZE = 64;

    void takeTerminalInput();
    void checkSignals();

    ToneSink& tones_;
    TerminalDisplay display_;
    std::deque<std::string> keys_;
    const Console* lastConsole_ = nullptr;
    int input_;
};

}  // namespace vortel
