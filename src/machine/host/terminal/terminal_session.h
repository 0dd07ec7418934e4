// Curses over the program's own terminal, for as long as the session lives:
// taken over at construction and given back at destruction, on every way
// out, even when taking it over fails half-way or the program aborts. The
// terminal's modes from before are put back at the end, while the game is
// stopped (Ctrl+Z), and by a last resort when a fatal signal strikes.
#pragma once

#include <exception>
#include <memory>

#include "machine/host/host_signals.h"

struct screen;

namespace vortel {

class TerminalSession {
  public:
    // Throws std::runtime_error when curses cannot take the terminal.
    TerminalSession();
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

  private:
    screen* screen_ = nullptr;
    std::terminate_handler previousTerminate_ = nullptr;
    std::unique_ptr<LastResort> lastResort_;
};

}  // namespace vortel
