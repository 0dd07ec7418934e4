#include "machine/host/host_messages.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

// Where the installation puts the game's data file; none in a build that is
// not installed.
#ifndef VORTEL_INSTALLED_DATA_FILE
#define VORTEL_INSTALLED_DATA_FILE ""
#endif

namespace vortel {

namespace {

std::string printable(const std::string& text) {
    std::string shown = text;
    for (char& c : shown) {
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

std::string farewellText(const std::string& program, const std::string& errorReport,
                         const std::vector<FileNote>& notes, const std::string& directory,
                         const std::string& installedCopy) {
    const std::string where =
        directory.empty() ? std::string("the current directory") : printable(directory);
    std::string text = errorReport;
    for (const FileNote& note : notes) {
        text += program + ": " + note.fileName + ": " + note.message + " in " + where + "\n";
        if (note.missing && !installedCopy.empty() && baseName(installedCopy) == note.fileName) {
            text += program + ": a copy of " + note.fileName + " is installed as " +
                    printable(installedCopy) + "\n";
        }
    }
    return text;
}

std::string existingFile(const std::string& path) {
    struct stat status {};
    if (path.empty() || stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return {};
    }
    return path;
}

std::string farewellText(const std::string& program, const Machine& machine) {
    return farewellText(program, machine.lastErrorReport(), machine.fileNotes(), currentDirectory(),
                        existingFile(VORTEL_INSTALLED_DATA_FILE));
}

}  // namespace vortel
