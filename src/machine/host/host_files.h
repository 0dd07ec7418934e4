// The files of the current directory on the real computer: whole-file reads
// and writes that replace their target only once complete, safe in a
// directory that other users can write.
#pragma once

#include <sys/types.h>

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

// What is known of a directory that holds a symbolic link on the way to a
// file the game writes: who could have put the link there or moved it.
struct LinkDirectory {
    uid_t owner = 0;
    mode_t mode = 0;  // st_mode: the write bits and the sticky bit count
    // The directory's group has no member but the player (a group of the
    // player's own, as a user's private group is).
    bool groupIsPlayersAlone = false;
};

// Why the game, running as `player`, must not write through a symbolic link
// that `linkOwner` owns and that stands in `holder`, in words for the
// player; "" when it may. Only a link that no one but the player or the
// superuser could have made, moved or replaced is written through: the
// player's or the superuser's, in a directory that they own and in which no
// one else can write (its group's write counts only for a group of the
// player's alone). A sticky directory that others can write counts as
// theirs too: the sticky bit keeps them from moving the player's entries,
// not from placing there a hard link to one of the player's own links.
std::string linkRefusal(uid_t player, uid_t linkOwner, const LinkDirectory& holder);

// A writer into a new file beside `name`. The symbolic links on the way are
// followed only where linkRefusal allows it, and a link stays a link; any
// other is refused as "Permission denied" with the reason in `notes`.
// commit() puts the new file in place; a writer destroyed without commit()
// removes its file and leaves the old one. A record that exists but cannot
// be read is never replaced unread: commit() first moves it aside as
// NAME.unreadable (NAME.unreadable.2 and so on when taken), and says so in
// `notes`.
Platform::WriteResult createHostFile(const std::string& name, HostFileNotes* notes = nullptr);

// Held while the record is re-read, compared and written, so that two of the
// player's games in one directory take turns: a lock on .STEM.lock beside
// `name` (.VORTEL.lock for VORTEL.TOP), a plain file of the player's that
// only the player can open (made with mode 0600, never through a link).
// Another user can neither take it nor plant one in its place that the
// game would wait for: a lock file that is not such a file of the player's
// alone holds nothing, and the save goes on as in a directory without one.
class HostFileHold : public FileHold {
  public:
    ~HostFileHold() override;
    HostFileHold(const HostFileHold&) = delete;
    HostFileHold& operator=(const HostFileHold&) = delete;

    // The hold when free now; none, with errno EWOULDBLOCK, when another of
    // the player's games holds it, or with the errno of a directory that
    // cannot be reached. A lock file that cannot be made (a directory the
    // record cannot be saved in either) holds nothing and is no failure.
    static std::unique_ptr<HostFileHold> tryTake(const std::string& name);

  private:
    explicit HostFileHold(int fd) : fd_(fd) {}
    int fd_;
};

// The game's error for a failed file operation's errno. `name` is the
// file's path, to tell a missing file from a missing directory.
ErrorCode hostFileError(int error, const std::string& name);

}  // namespace vortel
