// What the player reads on standard error once the terminal is given back:
// the screen's error report again, and where the files it speaks of are.
#pragma once

#include <string>
#include <vector>

#include "machine/machine.h"

namespace vortel {

// The copy of the error report (as the machine keeps it, "" for none), then
// one line for each note about a file, headed by the program's name and
// naming the file and the directory:
//   vortel: VORTEL.DAT: File not found in /home/ann/games
// and, for a missing file of which a copy is installed (`installedCopy`, ""
// when none is), where that copy is. A `directory` of "" is "the current
// directory"; control characters in it are shown as '?'.
std::string farewellText(const std::string& program, const std::string& errorReport,
                         const std::vector<FileNote>& notes, const std::string& directory,
                         const std::string& installedCopy);

// `path` when a file is there, else "".
std::string existingFile(const std::string& path);

// The farewell of this run: the process's current directory, and the data
// file installed with the game when it is there.
std::string farewellText(const std::string& program, const Machine& machine);

}  // namespace vortel
