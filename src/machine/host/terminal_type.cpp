// Kept apart: term.h defines short macros (bell, lines, columns) that would
// clash with names elsewhere.
#include "machine/host/terminal_type.h"

#include <curses.h>
#include <term.h>

namespace vortel {

std::string terminalTypeProblem(const char* term, int fd) {
    if (term == nullptr || *term == '\0') {
        return "TERM is not set";
    }
    int status = 0;
    if (setupterm(term, fd, &status) != OK) {
        return status == -1 ? "no terminal descriptions found"
                            : "unknown terminal type '" + std::string(term) + "'";
    }
    // A terminal that cannot move its cursor cannot draw the board.
    char* move = tigetstr(const_cast<char*>("cup"));
    bool canMove = move != nullptr && move != reinterpret_cast<char*>(-1);
    del_curterm(cur_term);
    if (!canMove) {
        return "terminal type '" + std::string(term) + "' cannot place the cursor";
    }
    return {};
}

}  // namespace vortel
