/*
 * Checks SignalWatch, LastResort, dieOfSignal and endingSignalOfStatus with real signals, pipes
 * and forked children. In the fixture a pipe plays the terminal: the waits watch its read end,
 * while the write end types a key or, once closed, hangs up. Tests that query SignalWatch first
 * build one, which holds its signal actions for its scope, and then ask through static calls.
 * Where a signal has to kill, the test forks, lets the child die and reads the result from
 * waitpid.
 */
#include "machine/host/host_signals.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

namespace vortel {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class HostSignals : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(pipe(fds), 0); }
    void TearDown() override {
        close(fds[0]);
        // A test that hangs up closes the write end itself and leaves -1 here, so the descriptor
        // is not closed twice.
        if (fds[1] >= 0) {
            close(fds[1]);
        }
    }
    int fds[2] = {-1, -1};
};

TEST_F(HostSignals, AWaitWithoutInputLastsItsTime) {
    SignalWatch watch;
    auto start = Clock::now();
    // True means the terminal is still there, not that input came: running out of time gives true
    // as well.
    EXPECT_TRUE(SignalWatch::waitForInput(fds[0], 0.12));
    double waited = secondsSince(start);
    // The lower bound sits 10 ms under the 0.12 s asked for, as slack for timer rounding; the
    // upper one is loose for a busy machine.
    EXPECT_GE(waited, 0.11);
    EXPECT_LT(waited, 1.0);
    EXPECT_EQ(SignalWatch::endingSignal(), 0);
}

TEST_F(HostSignals, AKeyWakesTheWait) {
    SignalWatch watch;
    // The key comes 50 ms late so that the wait is normally already blocking. Ending under 2 s of
    // the 5 s allowed shows that the key woke it.
    std::thread typist([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        [[maybe_unused]] auto written = write(fds[1], "k", 1);
    });
    auto start = Clock::now();
    EXPECT_TRUE(SignalWatch::waitForInput(fds[0], 5.0));
    EXPECT_LT(secondsSince(start), 2.0);
    typist.join();
}

// A game controller's device beside the display: its input wakes the wait
// and says so, the display's hang-up still ends it.
TEST_F(HostSignals, AnyOfSeveralFilesWakesTheWait) {
    SignalWatch watch;
    int pad[2];
    ASSERT_EQ(pipe(pad), 0);
    std::thread presser([&pad] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        [[maybe_unused]] auto written = write(pad[1], "b", 1);
    });
    // The display goes first and the pad second; the checks on revents below rely on this order.
    pollfd files[] = {{fds[0], POLLIN, 0}, {pad[0], POLLIN, 0}};
    auto start = Clock::now();
    EXPECT_TRUE(SignalWatch::waitForInput(files, 5.0));
    EXPECT_LT(secondsSince(start), 2.0);
    EXPECT_EQ(files[0].revents, 0);
    EXPECT_NE(files[1].revents & POLLIN, 0);
    presser.join();

    // The pad's byte was never read, so its pipe is still readable here. The wait must return
    // false all the same, because the display is gone.
    close(fds[1]);
    fds[1] = -1;
    EXPECT_FALSE(SignalWatch::waitForInput(files, 5.0));
    close(pad[0]);
    close(pad[1]);
}

TEST_F(HostSignals, AnEndingSignalWakesTheWait) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        // A new watch for each signal starts with nothing noted; otherwise the first signal,
        // SIGINT, would still be reported in the later rounds.
        SignalWatch watch;
        pthread_t waiter = pthread_self();
        std::thread sender([waiter, signal] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // Aimed at the waiting thread: a signal sent to the whole process could be handled on
            // another thread and leave the wait uninterrupted.
            pthread_kill(waiter, signal);
        });
        auto start = Clock::now();
        SignalWatch::waitForInput(fds[0], 5.0);
        EXPECT_LT(secondsSince(start), 2.0) << "signal " << signal;
        EXPECT_EQ(SignalWatch::endingSignal(), signal);
        sender.join();
    }
}

TEST_F(HostSignals, ASignalJustBeforeTheWaitIsNotLost) {
    SignalWatch watch;
    std::raise(SIGTERM);
    // The first signal is the one reported.
    std::raise(SIGINT);
    auto start = Clock::now();
    // Nothing arrives during this wait, so it can only end early by heeding a signal noted before
    // it began.
    SignalWatch::waitForInput(fds[0], 5.0);
    EXPECT_LT(secondsSince(start), 0.5);
    EXPECT_EQ(SignalWatch::endingSignal(), SIGTERM);
}

TEST_F(HostSignals, AHungUpTerminalEndsTheWaitAtOnce) {
    SignalWatch watch;
    close(fds[1]);
    fds[1] = -1;
    auto start = Clock::now();
    EXPECT_FALSE(SignalWatch::waitForInput(fds[0], 5.0));
    EXPECT_LT(secondsSince(start), 0.5);
}

TEST_F(HostSignals, AContinueIsTakenOnce) {
    SignalWatch watch;
    EXPECT_FALSE(SignalWatch::takeContinued());
    std::raise(SIGCONT);
    EXPECT_TRUE(SignalWatch::takeContinued());
    EXPECT_FALSE(SignalWatch::takeContinued());
    EXPECT_EQ(SignalWatch::endingSignal(), 0);
}

TEST_F(HostSignals, IgnoredStaysIgnoredAndOldActionsComeBack) {
    // Both actions are set before the watch is built, since it is the action found at its start
    // that decides whether a signal is caught and what is put back afterwards.
    auto before = std::signal(SIGHUP, SIG_IGN);
    auto termBefore = std::signal(SIGTERM, SIG_DFL);
    {
        SignalWatch watch;
        std::raise(SIGHUP);
        EXPECT_EQ(SignalWatch::endingSignal(), 0) << "a hang-up ignored at start was caught";
        struct sigaction term {};
        // With a null new action, sigaction only reads the current one.
        sigaction(SIGTERM, nullptr, &term);
        EXPECT_NE(term.sa_handler, SIG_DFL);
    }
    struct sigaction hup {};
    struct sigaction term {};
    sigaction(SIGHUP, nullptr, &hup);
    sigaction(SIGTERM, nullptr, &term);
    EXPECT_EQ(hup.sa_handler, SIG_IGN);
    EXPECT_EQ(term.sa_handler, SIG_DFL);
    std::signal(SIGHUP, before);
    std::signal(SIGTERM, termBefore);
}

volatile sig_atomic_t caughtInChild = 0;
extern "C" void noteInChild(int) {
    caughtInChild = 1;
}

TEST(DieOfSignal, TheParentSeesTheProcessKilledByTheSignalWithoutACore) {
    // The process id keeps test runs at the same time apart, and the directory must hold nothing
    // else for the emptiness check at the end.
    const auto directory =
        std::filesystem::temp_directory_path() / ("vortel-die-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(signal);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // As in the game: the signal caught by a handler and held off,
            // and cores allowed, in the directory the game plays in.
            if (chdir(directory.c_str()) != 0) {
                // _exit leaves without running the exit handlers and flushing the buffers
                // inherited from the parent.
                _exit(2);
            }
            const rlimit cores{RLIM_INFINITY, RLIM_INFINITY};
            setrlimit(RLIMIT_CORE, &cores);
            struct sigaction action {};
            action.sa_handler = noteInChild;
            sigaction(signal, &action, nullptr);
            sigset_t held;
            sigemptyset(&held);
            sigaddset(&held, signal);
            pthread_sigmask(SIG_BLOCK, &held, nullptr);
            // Dying of the signal here takes both the default action and an unblocked signal; with
            // the handler or the mask still in place, the child would live on.
            dieOfSignal(signal);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), signal);
        // SIGQUIT is the telling case: its default action dumps core, while the other three merely
        // terminate.
        EXPECT_FALSE(WCOREDUMP(status));
    }
    EXPECT_TRUE(std::filesystem::is_empty(directory));
    std::filesystem::remove_all(directory);
}

// An interrupt and a terminate sent together: the handler of the first runs
// with the other held off, so the first one sent is the one noted. A file
// over the size limit is a failed write, never the end of the game.
TEST_F(HostSignals, EndingSignalsHoldEachOtherOffAndTheSizeLimitIsNoKill) {
    SignalWatch watch;
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        struct sigaction action {};
        sigaction(signal, nullptr, &action);
        for (int other : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
            // sa_mask names the signals blocked while the handler runs. All sixteen pairs are
            // checked, each signal against itself included.
            EXPECT_EQ(sigismember(&action.sa_mask, other), 1)
                << signal << " lets " << other << " in";
        }
    }
    struct sigaction fileSize {};
    sigaction(SIGXFSZ, nullptr, &fileSize);
    // With SIGXFSZ ignored, a write past the limit returns EFBIG instead of killing the process.
    EXPECT_EQ(fileSize.sa_handler, SIG_IGN);
    raise(SIGINT);
    raise(SIGTERM);
    EXPECT_EQ(SignalWatch::endingSignal(), SIGINT);
}

// The restoring function takes no arguments, so the child hands it the pipe's write end through
// this global.
int lastResortPipe = -1;
// Runs on the way to death by a signal, so it keeps to write, which is async-signal-safe.
void noteRestored() {
    const char restored = 'R';
    (void)!write(lastResortPipe, &restored, 1);
}

// A fatal signal other than the ending ones: the terminal is given back
// first, then the process dies of that very signal.
TEST_F(HostSignals, AFatalSignalRestoresFirstThenKillsByItself) {
    for (int signal : {SIGSEGV, SIGABRT, SIGUSR1, SIGALRM, SIGXCPU, SIGBUS, SIGFPE}) {
        SCOPED_TRACE(signal);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Several of these signals dump core by default; a zero limit keeps the children from
            // leaving files behind.
            const rlimit noCores{0, 0};
            setrlimit(RLIMIT_CORE, &noCores);
            lastResortPipe = fds[1];
            // Built after the fork, so the parent's own signal actions stay untouched.
            LastResort lastResort(noteRestored);
            raise(signal);
            // Reached only if the signal did not kill, which the parent then sees as a normal
            // exit.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), signal);
        char restored = 0;
        // One byte is read for each child, so no round can pass on an earlier child's mark.
        EXPECT_EQ(read(fds[0], &restored, 1), 1);
        EXPECT_EQ(restored, 'R');
    }
    // Gone with its owner: the old action is back.
    { LastResort lastResort(noteRestored); }
    struct sigaction action {};
    sigaction(SIGUSR1, nullptr, &action);
    EXPECT_EQ(action.sa_handler, SIG_DFL);
}

TEST(DieOfSignal, OnlyAStatusOfACaughtSignalStandsForIt) {
    SignalWatch watch;
    EXPECT_EQ(endingSignalOfStatus(130), 0);  // no signal caught yet
    raise(SIGTERM);
    // A status stands for 128 plus the signal's number: 143 - 128 = 15, SIGTERM, which was caught.
    // 129 would mean SIGHUP, 1, which was not, so it gives 0.
    EXPECT_EQ(endingSignalOfStatus(143), SIGTERM);
    EXPECT_EQ(endingSignalOfStatus(129), 0);  // a hang-up of the terminal alone
    EXPECT_EQ(endingSignalOfStatus(255), 0);
    EXPECT_EQ(endingSignalOfStatus(0), 0);
}

}  // namespace
}  // namespace vortel
