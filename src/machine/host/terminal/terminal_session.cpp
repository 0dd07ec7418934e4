#include "machine/host/terminal/terminal_session.h"

#include <curses.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "machine/host/host_messages.h"
#include "machine/host/terminal/terminal_keys.h"

namespace vortel {

namespace {

// Esc on its own is told from the start of a key's sequence this fast.
constexpr int ESC_DELAY_MS = 25;
// The terminal's own control strings are short; a longer one is not kept.
constexpr std::size_t CONTROL_BYTES = 128;

// Whether curses holds the terminal, for the last-resort handler.
bool cursesActive = false;
int cursorBefore = ERR;

// What a signal handler needs to give the terminal back and take it again,
// without curses (which may be in the middle of a write): the modes the
// terminal had before the game, and the terminal's strings that leave and
// enter the game's screen, prepared beforehand.
volatile std::sig_atomic_t terminalHeld = 0;
int terminalFd = STDOUT_FILENO;
termios shellModes{};
bool haveShellModes = false;
termios programModes{};
struct ControlText {
    char bytes[CONTROL_BYTES * 3];
    std::size_t length = 0;
};
ControlText leaveScreen;
ControlText enterScreen;
struct sigaction oldStop {};

void append(ControlText& text, const char* capability) {
    char* value = tigetstr(capability);
    // Curses answers (char*)-1 for a name that is no string capability.
    if (value == nullptr || reinterpret_cast<std::intptr_t>(value) == -1) {
        return;
    }
    const std::size_t length = std::strlen(value);
    if (length <= CONTROL_BYTES && text.length + length <= sizeof text.bytes) {
        std::memcpy(text.bytes + text.length, value, length);
        text.length += length;
    }
}

void writeAll(const ControlText& text) {
    std::size_t done = 0;
    while (done < text.length) {
        ssize_t written = write(terminalFd, text.bytes + done, text.length - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        done += static_cast<std::size_t>(written);
    }
}

// Async-signal-safe: the terminal as the shell had it.
void giveModesBack() {
    writeAll(leaveScreen);
    if (haveShellModes) {
        tcsetattr(terminalFd, TCSADRAIN, &shellModes);
    }
}

// The last resort of a fatal signal: the terminal back, once.
void restoreOnFatalSignal() {
    if (terminalHeld != 0) {
        terminalHeld = 0;
        giveModesBack();
    }
}

extern "C" void onStop(int) {
    const int savedErrno = errno;
    const bool held = terminalHeld != 0;
    if (held) {
        tcgetattr(terminalFd, &programModes);
        giveModesBack();
    }
    // Stopped here, by the signal's own default action, until continued.
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    struct sigaction ours {};
    sigaction(SIGTSTP, &stop, &ours);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, SIGTSTP);
    raise(SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    sigprocmask(SIG_BLOCK, &only, nullptr);
    sigaction(SIGTSTP, &ours, nullptr);
    // Continued (or never stopped, in a process group that cannot be): the
    // game's modes and screen again, drawn anew.
    if (held && terminalHeld != 0) {
        tcsetattr(terminalFd, TCSADRAIN, &programModes);
        writeAll(enterScreen);
        SignalWatch::noteContinued();
    }
    errno = savedErrno;
}

void giveTerminalBack() {
    if (!cursesActive) {
        return;
    }
    cursesActive = false;
    terminalHeld = 0;
    curs_set(cursorBefore == ERR ? 1 : cursorBefore);
    endwin();
    // Whatever curses made of the modes (a burst of stops can leave it with
    // the game's own as the shell's), the terminal gets the shell's back.
    if (haveShellModes) {
        tcsetattr(terminalFd, TCSADRAIN, &shellModes);
    }
}

[[noreturn]] void onTerminate() {
    giveTerminalBack();
    // No text is built here: the failure may be the memory's.
    std::fputs(programName(), stderr);
    std::fputs(": internal failure\n", stderr);
    std::abort();
}

}  // namespace

TerminalSession::TerminalSession() : previousTerminate_(std::set_terminate(onTerminate)) {
    terminalFd = STDOUT_FILENO;
    haveShellModes = tcgetattr(terminalFd, &shellModes) == 0;
    // Ours before curses starts, so that curses leaves the stop to us: a
    // handler that touches no curses state holds through a burst of stops.
    struct sigaction stop {};
    stop.sa_handler = onStop;
    sigemptyset(&stop.sa_mask);
    stop.sa_flags = SA_RESTART;
    sigaction(SIGTSTP, nullptr, &oldStop);
    if (oldStop.sa_handler != SIG_IGN) {
        sigaction(SIGTSTP, &stop, nullptr);
    }
    screen_ = newterm(nullptr, stdout, stdin);
    if (screen_ == nullptr) {
        sigaction(SIGTSTP, &oldStop, nullptr);
        std::set_terminate(previousTerminate_);
        throw std::runtime_error("cannot take over the terminal");
    }
    set_term(screen_);
    cursesActive = true;
    // cbreak rather than raw: Ctrl+C, Ctrl+\ and Ctrl+Z keep their signals.
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    leaveok(stdscr, TRUE);
    // Every frame is drawn, however many keys wait: curses would otherwise
    // put off its updates for as long as input keeps coming.
    typeahead(-1);
    cursorBefore = curs_set(0);
    if (std::getenv("ESCDELAY") == nullptr) {
        set_escdelay(ESC_DELAY_MS);
    }
    defineAlternateKeySequences();
    leaveScreen = {};
    append(leaveScreen, "sgr0");
    append(leaveScreen, "rmcup");
    append(leaveScreen, "cnorm");
    enterScreen = {};
    append(enterScreen, "smcup");
    append(enterScreen, "civis");
    terminalHeld = 1;
    lastResort_ = std::make_unique<LastResort>(restoreOnFatalSignal);
}

TerminalSession::~TerminalSession() {
    giveTerminalBack();
    lastResort_.reset();
    sigaction(SIGTSTP, &oldStop, nullptr);
    delscreen(screen_);
    std::set_terminate(previousTerminate_);
}

}  // namespace vortel
