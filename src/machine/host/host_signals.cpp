#include "machine/host/host_signals.h"

#include <poll.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <iterator>

namespace vortel {

namespace {

volatile std::sig_atomic_t endingSignal_ = 0;
void (*volatile lastResortRestore_)() = nullptr;
// Room for the last-resort handler when the fault is the stack's own end.
constexpr std::size_t FAULT_STACK_BYTES = 64 * 1024;
alignas(16) char faultStack_[FAULT_STACK_BYTES];
volatile std::sig_atomic_t continued_ = 0;

extern "C" void onSignal(int signal) {
    if (signal == SIGCONT) {
        continued_ = 1;
    } else if (endingSignal_ == 0) {
        endingSignal_ = signal;
    }
}

sigset_t watchedSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : SignalWatch::WATCHED) {
        sigaddset(&set, signal);
    }
    return set;
}

extern "C" void onFatalSignal(int signal) {
    const int savedErrno = errno;
    if (void (*restore)() = lastResortRestore_; restore != nullptr) {
        restore();
    }
    // Killed by it as soon as this handler returns: a fault strikes again
    // with the default action, a sent signal is delivered again.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    raise(signal);
    errno = savedErrno;
}

}  // namespace

SignalWatch::SignalWatch() {
    endingSignal_ = 0;
    continued_ = 0;
    struct sigaction action {};
    action.sa_handler = onSignal;
    // Each ending signal's handler runs with the others held off.
    action.sa_mask = watchedSet();
    // Reads and writes carry on; the waits wake up all the same.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(WATCHED); ++i) {
        sigaction(WATCHED[i], nullptr, &old_[i]);
        // A signal ignored from the start (nohup's hang-up) stays ignored.
        if (old_[i].sa_handler != SIG_IGN) {
            sigaction(WATCHED[i], &action, nullptr);
        }
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &oldFileSize_);
}

SignalWatch::~SignalWatch() {
    for (std::size_t i = 0; i < std::size(WATCHED); ++i) {
        sigaction(WATCHED[i], &old_[i], nullptr);
    }
    sigaction(SIGXFSZ, &oldFileSize_, nullptr);
}

LastResort::LastResort(void (*restore)()) {
    lastResortRestore_ = restore;
    stack_t stack{};
    stack.ss_sp = faultStack_;
    stack.ss_size = sizeof faultStack_;
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    // On the alternate stack where there is one, so a stack overflow too
    // gives the terminal back.
    action.sa_flags = SA_ONSTACK;
    for (std::size_t i = 0; i < std::size(FATAL_SIGNALS); ++i) {
        sigaction(FATAL_SIGNALS[i], nullptr, &old_[i]);
        if (old_[i].sa_handler != SIG_IGN) {
            sigaction(FATAL_SIGNALS[i], &action, nullptr);
        }
    }
}

LastResort::~LastResort() {
    for (std::size_t i = 0; i < std::size(FATAL_SIGNALS); ++i) {
        sigaction(FATAL_SIGNALS[i], &old_[i], nullptr);
    }
    lastResortRestore_ = nullptr;
}

int SignalWatch::endingSignal() {
    return endingSignal_;
}

void SignalWatch::noteContinued() {
    continued_ = 1;
}

bool SignalWatch::takeContinued() {
    if (continued_ == 0) {
        return false;
    }
    continued_ = 0;
    return true;
}

namespace {

timespec timeoutOf(double seconds) {
    if (!(seconds > 0)) {
        seconds = 0;
    }
    double whole = std::floor(seconds);
    timespec timeout{static_cast<time_t>(whole),
                     static_cast<long>(std::lround((seconds - whole) * 1e9))};
    if (timeout.tv_nsec >= 1000000000L) {
        timeout.tv_sec += 1;
        timeout.tv_nsec -= 1000000000L;
    }
    return timeout;
}

}  // namespace

bool SignalWatch::waitForInput(int fd, double seconds) {
    pollfd terminal{fd, POLLIN, 0};
    return waitForInput(std::span<pollfd>(&terminal, 1), seconds);
}

bool SignalWatch::waitForInput(std::span<pollfd> files, double seconds) {
    for (pollfd& file : files) {
        file.revents = 0;
    }
    // Held off between the look at the flag and the sleep, let in during it.
    sigset_t watched = watchedSet();
    sigset_t during;
    pthread_sigmask(SIG_BLOCK, &watched, &during);
    bool alive = true;
    if (endingSignal_ == 0) {
        const timespec timeout = timeoutOf(seconds);
        if (ppoll(files.data(), files.size(), &timeout, &during) > 0 && !files.empty() &&
            (files[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            alive = false;
        }
    }
    pthread_sigmask(SIG_SETMASK, &during, nullptr);
    return alive;
}

bool SignalWatch::waitForEnding(int fd, double seconds) {
    sigset_t watched = watchedSet();
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &watched, &before);
    sigset_t during = before;
    for (int signal : WATCHED) {
        sigdelset(&during, signal);
    }
    bool ready = false;
    if (endingSignal_ == 0) {
        const timespec timeout = timeoutOf(seconds);
        pollfd input{fd, POLLIN, 0};
        ready = ppoll(&input, 1, &timeout, &during) > 0 && (input.revents & POLLIN) != 0;
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return ready;
}

EndingSignalsHeldOff::EndingSignalsHeldOff() {
    sigset_t watched = watchedSet();
    pthread_sigmask(SIG_BLOCK, &watched, &before_);
}

EndingSignalsHeldOff::~EndingSignalsHeldOff() {
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

int endingSignalOfStatus(int status) {
    const int caught = SignalWatch::endingSignal();
    return caught != 0 && status == SIGNAL_STATUS_BASE + caught ? caught : 0;
}

void dieOfSignal(int signal) {
    std::fflush(nullptr);
    if (signal == SIGQUIT) {
        // Its default action dumps core: no core file, nor one handed to a
        // crash collector, for a quit the player asked for.
        const rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);
        prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    }
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    // Sent to this thread, which has it unblocked, so it kills here and now.
    raise(signal);
    _exit(SIGNAL_STATUS_BASE + signal);
}

}  // namespace vortel
