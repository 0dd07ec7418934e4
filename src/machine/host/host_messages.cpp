/*
 * Builds the program's messages as strings and prints nothing itself. The short farewellText()
 * gathers the machine's report and notes, the current directory and the installed data file, then
 * hands them to the long one, which works from its arguments alone. The lines added to the report
 * go through programMessage(), which reads the one piece of shared state, the program name.
 */
#include "machine/host/host_messages.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

// Where the installation puts the game's data file; none in a build that is
// not installed.
#ifndef VORTEL_INSTALLED_DATA_FILE
#define VORTEL_INSTALLED_DATA_FILE ""
#endif

namespace vortel {

namespace {

const char* program = "vortel";

std::string printable(const std::string& text) {
    std::string shown = text;
    for (char& c : shown) {
        // Without the cast, a signed char would make bytes from 0x80 up negative, below 0x20, and
        // turn every UTF-8 letter into '?'.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            c = '?';
        }
    }
    return shown;
}

std::string baseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The buffer doubles (256, 512, 1024) while getcwd() reports ERANGE. Any other failure, such as a
// directory since removed, gives "", which farewellText() words as "the current directory".
std::string currentDirectory() {
    std::vector<char> buffer(256);
    for (;;) {
        if (getcwd(buffer.data(), buffer.size()) != nullptr) {
            return buffer.data();
        }
        if (errno != ERANGE) {
            return {};
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

void setProgramName(const char* name) {
    program = name;
}

const char* programName() {
    return program;
}

std::string programMessage(std::string_view text) {
    std::string line = program;
    line += ": ";
    line += text;
    line += '\n';
    return line;
}

std::string farewellText(const std::string& errorReport, const std::vector<FileNote>& notes,
                         const std::string& directory, const std::string& installedCopy,
                         const HostFileNotes& host) {
    const std::string where =
        directory.empty() ? std::string("the current directory") : printable(directory);
    std::string text = errorReport;
    for (const FileNote& note : notes) {
        std::string line = note.fileName + ": " + note.message + " in " + where;
        // Found only when the note carries the very name under which the failure was stored; a
        // failure without a note is not shown.
        if (auto why = host.failures.find(note.fileName); why != host.failures.end()) {
            line += " (" + printable(why->second) + ")";
        }
        text += programMessage(line);
        // The names must match exactly, case included, before the installed copy is offered.
        if (note.missing && !installedCopy.empty() && baseName(installedCopy) == note.fileName) {
            text += programMessage("a copy of " + note.fileName + " is installed as " +
                                   printable(installedCopy));
        }
    }
    for (const auto& remark : host.remarks) {
        const std::string& fileName = remark.first;
        // A file with a note already has its line above, so its remark is dropped rather than told
        // twice.
        const bool told =
            std::any_of(notes.begin(), notes.end(),
                        [&fileName](const FileNote& note) { return note.fileName == fileName; });
        if (!told) {
            std::string line = fileName;
            line += ": ";
            line += printable(remark.second);
            line += " in ";
            line += where;
            text += programMessage(line);
        }
    }
    return text;
}

// stat() follows symbolic links, so a link to a regular file counts, while a directory or a
// dangling link gives "".
std::string existingFile(const std::string& path) {
    struct stat status {};
    if (path.empty() || stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return {};
    }
    return path;
}

// The directory is looked up at this call, so the text is right only if the process has not
// changed directory since it used the files.
std::string farewellText(const Machine& machine, const HostFileNotes& host) {
    return farewellText(machine.lastErrorReport(), machine.fileNotes(), currentDirectory(),
                        existingFile(VORTEL_INSTALLED_DATA_FILE), host);
}

}  // namespace vortel
