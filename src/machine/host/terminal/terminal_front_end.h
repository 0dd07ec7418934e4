// The terminal as the host's front end: the console drawn through curses,
// the keys read from curses, the sleeps on the terminal's file.
#pragma once

#include <memory>

#include "machine/host/front_end.h"
#include "machine/host/host_run.h"
#include "machine/host/terminal/terminal_display.h"
#include "machine/host/terminal/terminal_session.h"

namespace vortel {

class TerminalFrontEnd : public FrontEnd {
  public:
    // Over a curses screen that already runs: `session` (none in the tests,
    // which run curses on a pseudo-terminal of their own) is given back when
    // the front end goes; `input` is the terminal's file, to sleep on.
    TerminalFrontEnd(std::unique_ptr<TerminalSession> session, bool unicode, int input);

    void present(const Console& console) override;
    void takeKeys(KeyBuffer& keys) override;
    void sleep(double seconds) override;
    void bell() override;
    void repaintAll() override;

  private:
    std::unique_ptr<TerminalSession> session_;
    TerminalDisplay display_;
    int input_;
};

// Runs `program` in the terminal the process was started in and returns its
// exit status: 1 when there is no usable terminal, with the reason on
// standard error; see runOnHost for the rest.
int runInTerminal(HostProgram program);

}  // namespace vortel
