// Curses over the program's own terminal, for as long as the session lives:
// taken over at construction and given back at destruction, on every way
// out, even when taking it over fails half-way or the program aborts.
#pragma once

#include <exception>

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
};

}  // namespace vortel
