// Whether the terminal named by TERM can run the game's screen.
#pragma once

#include <string>

namespace vortel {

// "" when the terminal description of `term` is known and can place the
// cursor; otherwise why not, in a few words.
std::string terminalTypeProblem(const char* term, int fd);

}  // namespace vortel
