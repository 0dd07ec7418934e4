// The signals that end or pause the program on the real computer. Their
// handlers only set a flag; the host's waits and polls look at it and
// unwind the game, so the terminal is always given back in one place.
#pragma once

#include <poll.h>

#include <csignal>
#include <span>

namespace vortel {

class SignalWatch {
  public:
    // Catches SIGINT, SIGTERM, SIGHUP and SIGQUIT (to end) and SIGCONT (to
    // repaint), keeping the actions they had; one ignored when the program
    // started stays ignored. The ending signals are held off in each other's
    // handlers, so the first one sent is the one that ends the game. SIGXFSZ
    // is ignored: a file over the size limit fails its write ("Disk full")
    // instead of killing the game in the middle of a save.
    SignalWatch();
    ~SignalWatch();  // puts the old actions back
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    // The first ending signal caught so far, or 0.
    static int endingSignal();
    // True once after each continue from a stop.
    static bool takeContinued();
    // The screen must be drawn again as after a continue (async-signal-safe).
    static void noteContinued();

    // Sleeps until `fd` has input, an ending signal arrives or `seconds`
    // pass. A signal that comes just before the sleep still wakes it.
    // False when the terminal has hung up (it would wake the sleep forever).
    static bool waitForInput(int fd, double seconds);
    // The same on several files: each one's revents tells whether it woke
    // the sleep. False when the first one (the terminal, the display) has
    // hung up.
    static bool waitForInput(std::span<pollfd> files, double seconds);
    // Sleeps as waitForInput does, but takes the ending signals during the
    // sleep even when this thread holds them off (EndingSignalsHeldOff
    // elsewhere), so that they reach this thread alone. True when `fd` has
    // input.
    static bool waitForEnding(int fd, double seconds);

    static constexpr int WATCHED[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCONT};

  private:
    // The actions kept to be put back (the page's form, which catches
    // nothing, keeps none).
    [[maybe_unused]] struct sigaction old_[sizeof(WATCHED) / sizeof(WATCHED[0])]{};
    [[maybe_unused]] struct sigaction oldFileSize_ {};
};

// While it lives, the ending signals wait in the calling thread (threads it
// starts inherit that), for a thread that waits with waitForEnding to take.
class EndingSignalsHeldOff {
  public:
    EndingSignalsHeldOff();
    ~EndingSignalsHeldOff();
    EndingSignalsHeldOff(const EndingSignalsHeldOff&) = delete;
    EndingSignalsHeldOff& operator=(const EndingSignalsHeldOff&) = delete;

  private:
    sigset_t before_{};
};

// The signals that would kill the program with the terminal still in the
// game's modes: faults, aborts and the rest whose default is to end.
inline constexpr int FATAL_SIGNALS[] = {SIGSEGV, SIGBUS,  SIGFPE,    SIGILL,  SIGABRT,   SIGTRAP,
                                        SIGSYS,  SIGUSR1, SIGUSR2,   SIGALRM, SIGVTALRM, SIGPROF,
                                        SIGXCPU, SIGPOLL, SIGSTKFLT, SIGPWR};

// While it lives, each of the fatal signals first calls `restore`, which
// must be async-signal-safe (it gives the terminal back), and then kills
// the process by that same signal, with a core dump where it would have
// left one. Signals ignored at the start stay ignored.
class LastResort {
  public:
    explicit LastResort(void (*restore)());
    ~LastResort();  // puts the old actions back
    LastResort(const LastResort&) = delete;
    LastResort& operator=(const LastResort&) = delete;

  private:
    [[maybe_unused]] struct sigaction old_[sizeof(FATAL_SIGNALS) / sizeof(FATAL_SIGNALS[0])]{};
};

// The exit status after an ending signal n: 128 + n, as shells report it.
constexpr int SIGNAL_STATUS_BASE = 128;

// The exit status after an ending signal is 128 plus its number: the signal
// that `status` stands for when that signal was caught, else 0 (a terminal
// that hung up without a hang-up signal, under nohup, stands for none).
int endingSignalOfStatus(int status);

// Ends the process killed by `signal`, once the terminal is given back and
// the files are closed, so that a shell loop or a script that started the
// game stops at Ctrl+C as it would for any program. The signal's action goes
// back to the default and the signal is raised again; for SIGQUIT no core
// file is left in the play directory. Ends with exit status 128 + `signal`
// should the signal somehow not kill.
[[noreturn]] void dieOfSignal(int signal);

}  // namespace vortel
