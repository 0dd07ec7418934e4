#include "machine/host/terminal/terminal_front_end.h"

#include <curses.h>
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "machine/host/host_messages.h"
#include "machine/host/host_signals.h"
#include "machine/host/terminal/terminal_keys.h"
#include "machine/host/terminal/terminal_type.h"

namespace vortel {

namespace {

constexpr int NO_TERMINAL_STATUS = 1;
// Characters read at most in one look at the keyboard: about what a
// terminal's input holds. Beyond the key buffer's room they are dropped as
// the PC drops keys typed into a full buffer, and a stream of input that
// does not run dry within them is dropped whole, so that the frame goes on.
constexpr int MAX_READS_PER_TAKE = 4096;

bool localeIsUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr &&
           (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

}  // namespace

TerminalFrontEnd::TerminalFrontEnd(std::unique_ptr<TerminalSession> session, bool unicode,
                                   int input)
    : session_(std::move(session)), display_(unicode), input_(input) {}

void TerminalFrontEnd::present(const Console& console) {
    display_.present(console);
}

void TerminalFrontEnd::takeKeys(KeyBuffer& keys) {
    for (int reads = 0;; ++reads) {
        if (reads == MAX_READS_PER_TAKE) {
            flushinp();
            return;
        }
        wint_t value = 0;
        int status = wget_wch(stdscr, &value);
        if (status == ERR) {
            return;
        }
        if (status == KEY_CODE_YES && value == KEY_RESIZE) {
            display_.resized();
            continue;
        }
        keys.push(terminalKey(status, static_cast<unsigned>(value)));
    }
}

void TerminalFrontEnd::sleep(double seconds) {
    if (!SignalWatch::waitForInput(input_, seconds)) {
        // The terminal is gone: end as a hang-up does.
        throw HostSignal{SIGHUP};
    }
}

void TerminalFrontEnd::bell() {
    beep();
}

void TerminalFrontEnd::repaintAll() {
    display_.repaintAll();
}

int runInTerminal(HostProgram program) {
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
        std::fputs(programMessage("needs a terminal (standard input and output must be a terminal)")
                       .c_str(),
                   stderr);
        return NO_TERMINAL_STATUS;
    }
    if (std::string problem = terminalTypeProblem(std::getenv("TERM"), STDOUT_FILENO);
        !problem.empty()) {
        std::fputs(programMessage(problem).c_str(), stderr);
        return NO_TERMINAL_STATUS;
    }
    std::setlocale(LC_ALL, "");
    const bool unicode = localeIsUtf8();
    return runOnHost(program, [unicode] {
        return std::make_unique<TerminalFrontEnd>(std::make_unique<TerminalSession>(), unicode,
                                                  STDIN_FILENO);
    });
}

}  // namespace vortel
