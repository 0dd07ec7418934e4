// What the player reads on standard error once the terminal is given back:
// the screen's error report again, and where the files it speaks of are.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "machine/host/host_files.h"
#include "machine/machine.h"

namespace vortel {

// The name every message on standard error begins with: "vortel" unless
// the program's entry names itself otherwise (before anything is said).
// `name` must last as long as the program, as a literal does.
void setProgramName(const char* name);
const char* programName();
// A line for standard error: "vortel: " and `text`, with its line break.
std::string programMessage(std::string_view text);

// The copy of the error report (as the machine keeps it, "" for none), then
// one line for each note about a file, naming the file and the directory:
//   vortel: VORTEL.DAT: File not found in /home/ann/games
// and, for a missing file of which a copy is installed (`installedCopy`, ""
// when none is), where that copy is. What the system said of a file's
// failure (`host`) follows its note in brackets:
//   vortel: VORTEL.DAT: Path/File access error in /home/ann/games (a directory, not a file)
// and what the player must know of a file that no note names comes last:
//   vortel: VORTEL.TOP: could not be read (Permission denied), so it was kept as ...
// A `directory` of "" is "the current directory"; control characters in it
// are shown as '?'.
std::string farewellText(const std::string& errorReport, const std::vector<FileNote>& notes,
                         const std::string& directory, const std::string& installedCopy,
                         const HostFileNotes& host = {});

// `path` when a file is there, else "".
std::string existingFile(const std::string& path);

// The farewell of this run: the process's current directory, and the data
// file installed with the game when it is there.
std::string farewellText(const Machine& machine, const HostFileNotes& host);

}  // namespace vortel
