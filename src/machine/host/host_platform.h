// The real computer as the game's Platform: the terminal through curses,
// the sound output through SDL, the time of day and the files of the
// current directory through POSIX.
#pragma once

namespace vortel {

// Runs the whole program on this computer and returns the exit status.
// Takes the terminal over, and gives it back on every way out.
int runOnHost();

}  // namespace vortel
