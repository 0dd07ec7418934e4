#include "machine/host/terminal/terminal_session.h"

#include <curses.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "machine/host/host_messages.h"
#include "machine/host/terminal/terminal_keys.h"

namespace vortel {

namespace {

// Esc on its own is told from the start of a key's sequence this fast.
constexpr int ESC_DELAY_MS = 25;

// Whether curses holds the terminal, for the last-resort handler.
bool cursesActive = false;
int cursorBefore = ERR;

void giveTerminalBack() {
    if (!cursesActive) {
        return;
    }
    cursesActive = false;
    curs_set(cursorBefore == ERR ? 1 : cursorBefore);
    endwin();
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
    screen_ = newterm(nullptr, stdout, stdin);
    if (screen_ == nullptr) {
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
    cursorBefore = curs_set(0);
    if (std::getenv("ESCDELAY") == nullptr) {
        set_escdelay(ESC_DELAY_MS);
    }
    defineAlternateKeySequences();
}

TerminalSession::~TerminalSession() {
    giveTerminalBack();
    delscreen(screen_);
    std::set_terminate(previousTerminate_);
}

}  // namespace vortel
