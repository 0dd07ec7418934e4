// The files of the current directory on the real computer: whole-file reads
// and writes that replace their target only once complete, safe in a
// directory that other users can write.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "machine/platform.h"

namespace vortel {

// A file bigger than this is refused rather than read into memory.
constexpr std::size_t MAX_HOST_FILE_BYTES = 16 * 1024 * 1024;

// What the system said about the files, for the player to read once the
// screen is given back. Keyed by the name the game gave the file.
struct HostFileNotes {
    // Why the last failure of a file happened, in the system's words
    // ("Is a directory", "Read-only file system").
    std::map<std::string, std::string> failures;
    // What the player must know although the game went on (a record that
    // could not be read and was kept aside, say).
    std::map<std::string, std::string> remarks;
};

// The whole content of a regular file (a symbolic link is followed).
// Anything else (a directory, a pipe, a device) or a file over the size
// limit is a "Path/File access error". The reason of a failure goes to
// `notes` when given.
Platform::ReadResult readHostFile(const std::string& name, HostFileNotes* notes = nullptr);

// A writer into a new file beside `name`. A symbolic link at `name` is
// followed only when the player (or the superuser) owns it, and the link
// stays; one that another user planted is refused as "Permission denied".
// commit() puts the new file in place; a writer destroyed without commit()
// removes its file and leaves the old one. A record that exists but cannot
// be read is never replaced unread: commit() first moves it aside as
// NAME.unreadable (NAME.unreadable.2 and so on when taken), and says so in
// `notes`.
Platform::WriteResult createHostFile(const std::string& name, HostFileNotes* notes = nullptr);

// Held while the record is re-read, compared and written, so that two games
// in one directory take turns: a lock on the directory that holds `name`.
class HostFileHold : public FileHold {
  public:
    ~HostFileHold() override;
    HostFileHold(const HostFileHold&) = delete;
    HostFileHold& operator=(const HostFileHold&) = delete;

    // The hold when free now; none, with errno EWOULDBLOCK, when another
    // process holds it, or with the errno of the failure.
    // A directory the player cannot read holds nothing and is no failure.
    static std::unique_ptr<HostFileHold> tryTake(const std::string& name);

  private:
    explicit HostFileHold(int fd) : fd_(fd) {}
    int fd_;
};

// The game's error for a failed file operation's errno. `name` is the
// file's path, to tell a missing file from a missing directory.
ErrorCode hostFileError(int error, const std::string& name);

}  // namespace vortel
