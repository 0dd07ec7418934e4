// Kept apart: term.h defines short macros (bell, lines, columns) that would
// clash with names elsewhere.
#include "machine/host/terminal/terminal_type.h"

#include <curses.h>
#include <term.h>

#include <cstdint>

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
    // tigetstr answers (char*)-1 for a name that is no string capability.
    bool canMove = move != nullptr && reinterpret_cast<std::uintptr_t>(move) != ~std::uintptr_t{0};
    del_curterm(cur_term);
    if (!canMove) {
        return "terminal type '" + std::string(term) + "' cannot place the cursor";
    }
    return {};
}

}  // namespace vortel
