// The signals that end or pause the program on the real computer. Their
// handlers only set a flag; the host's waits and polls look at it and
// unwind the game, so the terminal is always given back in one place.
#pragma once

#include <csignal>

namespace vortel {

class SignalWatch {
  public:
    // Catches SIGINT, SIGTERM, SIGHUP and SIGQUIT (to end) and SIGCONT (to
    // repaint), keeping the actions they had; one ignored when the program
    // started stays ignored.
    SignalWatch();
    ~SignalWatch();  // puts the old actions back
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    // The first ending signal caught so far, or 0.
    static int endingSignal();
    // True once after each continue from a stop.
    static bool takeContinued();

    // Sleeps until `fd` has input, an ending signal arrives or `seconds`
    // pass. A signal that comes just before the sleep still wakes it.
    // False when the terminal has hung up (it would wake the sleep forever).
    static bool waitForInput(int fd, double seconds);

    static constexpr int WATCHED[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCONT};

  private:
    struct sigaction old_[sizeof(WATCHED) / sizeof(WATCHED[0])]{};
};

}  // namespace vortel
