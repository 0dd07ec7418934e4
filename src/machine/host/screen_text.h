// The words the screen shows, as plain text: what a screen reader is to
// say of it (the status line, the questions, why a game ended, the error
// report), without the maze, the frames and the pictures around them.
#pragma once

#include <string>

#include "machine/console.h"

namespace vortel {

// Each row's words, in order, one row a line, in UTF-8 ("" when the screen
// shows none). A word is a run of printable ASCII and accented letters that
// holds a letter or a digit; everything else (walls, blocks, dots, faces,
// the frames' [ ] brackets) only parts words, a run without a letter or a
// digit (a prize, a star box, a cursor's _) is left out, and the blanks
// between two words become one.
std::string screenWords(const Console& console);

}  // namespace vortel
