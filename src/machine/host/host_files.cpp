#include "machine/host/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>
#include <utility>
#include <vector>

namespace vortel {

namespace {

// Links followed at most, as the kernel does, before calling it a loop.
constexpr int MAX_LINK_DEPTH = 40;
constexpr std::size_t READ_CHUNK = 64 * 1024;
// A new record file is readable by all, writable by its owner, less the umask.
constexpr mode_t NEW_FILE_MODE = 0644;
// Whatever the old file's mode, the player can read and write the new one.
constexpr mode_t OWNER_READ_WRITE = 0600;
// The unique part of a temporary file's name: ".VORTEL.TOP.XXXXXX".
constexpr std::size_t TEMPORARY_SUFFIX = 6;
constexpr std::string_view TEMPORARY_LETTERS =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int TEMPORARY_TRIES = 100;
// A temporary file left by a killed writer is removed once it is this old
// and no writer holds it.
constexpr time_t STALE_TEMPORARY_SECONDS = 60;
// An unreadable record is kept as NAME.unreadable, or .2 up to this.
constexpr int ASIDE_NAMES = 9;
constexpr uid_t SUPERUSER = 0;

std::string directoryOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void noteFailure(HostFileNotes* notes, const std::string& name, std::string why) {
    if (notes != nullptr) {
        notes->failures[name] = std::move(why);
    }
}

// What a file that is not a plain file is, for the player.
std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a directory, not a file";
    }
    if (S_ISFIFO(mode)) {
        return "a named pipe, not a file";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device, not a file";
    }
    if (S_ISSOCK(mode)) {
        return "a socket, not a file";
    }
    return "not a plain file";
}

std::string tooLargeText() {
    return "larger than the " + std::to_string(MAX_HOST_FILE_BYTES) + " bytes a file may hold";
}

// The whole content of the open file `fd`, or the errno of the failure and
// the reason in words: EFBIG for a file over the limit, EINVAL for one that
// is no plain file.
bool readWhole(int fd, std::string& bytes, int& error, std::string& why) {
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        error = errno;
        why = std::strerror(error);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        error = EINVAL;
        why = kindOf(status.st_mode);
        return false;
    }
    if (static_cast<std::size_t>(status.st_size) > MAX_HOST_FILE_BYTES) {
        error = EFBIG;
        why = tooLargeText();
        return false;
    }
    bytes.clear();
    bytes.reserve(static_cast<std::size_t>(status.st_size));
    std::vector<char> chunk(READ_CHUNK);
    for (;;) {
        ssize_t got = read(fd, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            error = errno;
            why = std::strerror(error);
            return false;
        }
        if (got == 0) {
            return true;
        }
        bytes.append(chunk.data(), static_cast<std::size_t>(got));
        // A file that grows past the limit while being read.
        if (bytes.size() > MAX_HOST_FILE_BYTES) {
            error = EFBIG;
            why = tooLargeText();
            return false;
        }
    }
}

bool isTemporaryName(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + TEMPORARY_SUFFIX ||
        name.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        if (TEMPORARY_LETTERS.find(name[i]) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

// The temporary files of `base` (".NAME.XXXXXX" beside it in `directory`)
// that a writer killed part-way left behind: only the player's own plain
// files, once they are too old to be anyone's, and never one that a writer
// still holds (a game stopped in the middle of its save).
void removeStaleTemporaries(int directory, const std::string& base) {
    // Appended piece by piece: GCC 12 at -O3 takes "." + name for an
    // overlapping copy (-Wrestrict).
    std::string prefix(1, '.');
    prefix += base;
    prefix += '.';
    int listing = openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) {
        return;
    }
    DIR* entries = fdopendir(listing);
    if (entries == nullptr) {
        close(listing);
        return;
    }
    const time_t now = time(nullptr);
    while (const dirent* entry = readdir(entries)) {
        const std::string name = entry->d_name;
        if (!isTemporaryName(name, prefix)) {
            continue;
        }
        int fd = openat(directory, name.c_str(),
                        O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat status {};
        struct stat named {};
        // Still the same file under that name once its writer's lock is
        // known to be free.
        if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == geteuid() &&
            now - status.st_mtime > STALE_TEMPORARY_SECONDS && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            fstatat(directory, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == status.st_dev && named.st_ino == status.st_ino) {
            unlinkat(directory, name.c_str(), 0);
        }
        close(fd);
    }
    closedir(entries);
}

// Where a name ends up once its symbolic links are followed: a handle on the
// directory that holds the file, and the file's name in it.
struct Place {
    int directory = -1;
    std::string path;  // directory + "/" + base, for the messages
    std::string base;
};

// The parts of a path between its slashes, "." left out.
std::vector<std::string> partsOf(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (from <= path.size()) {
        std::size_t slash = path.find('/', from);
        if (slash == std::string::npos) {
            slash = path.size();
        }
        if (slash > from && path.compare(from, slash - from, ".") != 0) {
            parts.push_back(path.substr(from, slash - from));
        }
        from = slash + 1;
    }
    return parts;
}

// Whether the group `group` has no member but the player: none of the
// other accounts has it as their own group or is listed in it (the
// superuser aside, who can write anywhere anyway).
bool groupIsPlayersAlone(gid_t group, uid_t player) {
#ifdef __EMSCRIPTEN__
    // The browser's files have one user and no groups to share them.
    (void)group;
    (void)player;
    return false;
#else
    std::vector<char> buffer(16 * 1024);
    struct group entry {};
    struct group* found = nullptr;
    while (getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found) == ERANGE) {
        buffer.resize(buffer.size() * 2);
    }
    if (found == nullptr) {
        return false;
    }
    bool playerIsIn = false;
    for (char** member = entry.gr_mem; *member != nullptr; ++member) {
        const passwd* account = getpwnam(*member);
        if (account == nullptr) {
            return false;
        }
        if (account->pw_uid == player) {
            playerIsIn = true;
        } else if (account->pw_uid != SUPERUSER) {
            return false;
        }
    }
    bool othersIn = false;
    setpwent();
    while (const passwd* account = getpwent()) {
        if (account->pw_gid != group) {
            continue;
        }
        if (account->pw_uid == player) {
            playerIsIn = true;
        } else if (account->pw_uid != SUPERUSER) {
            othersIn = true;
            break;
        }
    }
    endpwent();
    return playerIsIn && !othersIn;
#endif
}

// The facts of the open directory `directory` that linkRefusal weighs.
bool linkDirectoryOf(int directory, LinkDirectory& facts) {
    struct stat status {};
    if (fstat(directory, &status) != 0) {
        return false;
    }
    facts.owner = status.st_uid;
    facts.mode = status.st_mode;
    // Only asked when it decides: the accounts can be many.
    facts.groupIsPlayersAlone = (status.st_mode & S_IWGRP) != 0 &&
                                (status.st_mode & S_IWOTH) == 0 &&
                                (status.st_uid == geteuid() || status.st_uid == SUPERUSER) &&
                                groupIsPlayersAlone(status.st_gid, geteuid());
    return true;
}

std::string joinPath(const std::string& directory, const std::string& name) {
    if (directory.empty()) {
        return name;
    }
    std::string joined = directory;
    if (joined.back() != '/') {
        joined += '/';
    }
    joined += name;
    return joined;
}

// Walks `name` part by part from the current directory, following a
// symbolic link, in the middle or at the end, only where linkRefusal allows
// it. Every part is looked at through the handle of the directory that
// holds it, so what was judged is what is followed: a link is only read from
// a directory where no one else could have replaced it meanwhile. Fails with
// errno set, and `why` when it refuses.
bool findPlace(const std::string& name, Place& place, std::string& why) {
    const bool absolute = !name.empty() && name.front() == '/';
    std::string directoryPath = absolute ? "/" : "";
    int directory = open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) {
        why = std::strerror(errno);
        return false;
    }
    auto giveUp = [&](int error, std::string reason) {
        close(directory);
        why = std::move(reason);
        errno = error;
        return false;
    };
    std::vector<std::string> parts = partsOf(name);
    std::reverse(parts.begin(), parts.end());  // the next part at the back
    if (parts.empty()) {
        parts.push_back(".");
    }
    int links = 0;
    while (!parts.empty()) {
        std::string part = std::move(parts.back());
        parts.pop_back();
        struct stat status {};
        const bool there = fstatat(directory, part.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
        if (!there && (errno != ENOENT || !parts.empty())) {
            const int error = errno;
            return giveUp(error, std::strerror(error));
        }
        if (there && S_ISLNK(status.st_mode)) {
            if (++links > MAX_LINK_DEPTH) {
                return giveUp(ELOOP, std::strerror(ELOOP));
            }
            LinkDirectory holder;
            if (!linkDirectoryOf(directory, holder)) {
                const int error = errno;
                return giveUp(error, std::strerror(error));
            }
            if (std::string refusal = linkRefusal(geteuid(), status.st_uid, holder);
                !refusal.empty()) {
                return giveUp(EACCES, std::move(refusal));
            }
            std::vector<char> buffer(static_cast<std::size_t>(status.st_size) + 256);
            ssize_t length = readlinkat(directory, part.c_str(), buffer.data(), buffer.size());
            if (length < 0) {
                const int error = errno;
                return giveUp(error, std::strerror(error));
            }
            if (static_cast<std::size_t>(length) >= buffer.size()) {
                // Changed under us by the player: looked at again.
                parts.push_back(std::move(part));
                continue;
            }
            std::string target(buffer.data(), static_cast<std::size_t>(length));
            if (target.empty()) {
                return giveUp(ENOENT, "a symbolic link to nothing");
            }
            std::vector<std::string> targetParts = partsOf(target);
            for (auto it = targetParts.rbegin(); it != targetParts.rend(); ++it) {
                parts.push_back(*it);
            }
            if (target.front() == '/') {
                close(directory);
                // Filled rather than copied: GCC 12's Release build takes a
                // copy of "/" here for an overlapping one.
                directoryPath.assign(1, '/');
                directory = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
                if (directory < 0) {
                    why = std::strerror(errno);
                    return false;
                }
            }
            if (parts.empty()) {
                parts.push_back(".");
            }
            continue;
        }
        if (parts.empty()) {
            place.directory = directory;
            place.base = part;
            place.path = joinPath(directoryPath.empty() ? "." : directoryPath, part);
            return true;
        }
        if (!S_ISDIR(status.st_mode)) {
            return giveUp(ENOTDIR, std::strerror(ENOTDIR));
        }
        int next = openat(directory, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && (errno == ENOTDIR || errno == ELOOP)) {
            // Replaced by a link or a file meanwhile: looked at again.
            parts.push_back(std::move(part));
            if (++links > MAX_LINK_DEPTH) {
                return giveUp(ELOOP, std::strerror(ELOOP));
            }
            continue;
        }
        if (next < 0) {
            const int error = errno;
            return giveUp(error, std::strerror(error));
        }
        close(directory);
        directory = next;
        directoryPath = joinPath(directoryPath, part);
    }
    return giveUp(EINVAL, std::strerror(EINVAL));  // not reached: the last part returns
}

mode_t currentUmask() {
    mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// Renames `from` to `to` in `directory` unless `to` is there (EEXIST then).
int renameNoReplace(int directory, const char* from, const char* to) {
#ifdef RENAME_NOREPLACE
    return renameat2(directory, from, directory, to, RENAME_NOREPLACE);
#else
    // The browser's file system has no such rename; one page plays there at
    // a time, so a look before the rename does the same.
    struct stat status {};
    if (fstatat(directory, to, &status, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    if (errno != ENOENT) {
        return -1;
    }
    return renameat(directory, from, directory, to);
#endif
}

// Fills `bytes` from the system's random source without waiting for it.
bool randomBytes(unsigned char* bytes, std::size_t count) {
#ifdef __EMSCRIPTEN__
    // The browser's getRandomValues; Emscripten has no getrandom.
    return getentropy(bytes, count) == 0;
#else
    return getrandom(bytes, count, GRND_NONBLOCK) == static_cast<ssize_t>(count);
#endif
}

std::string temporaryName(const std::string& base) {
    unsigned char random[TEMPORARY_SUFFIX] = {};
    if (!randomBytes(random, sizeof random)) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        // 64 bits wide on every processor (a long is 32 on i386, armhf and WebAssembly).
        auto seed = static_cast<std::uint64_t>(now.tv_nsec) ^ static_cast<std::uint64_t>(getpid());
        for (unsigned char& byte : random) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            byte = static_cast<unsigned char>(seed >> 56);
        }
    }
    std::string name(1, '.');
    name += base;
    name += '.';
    for (unsigned char byte : random) {
        name += TEMPORARY_LETTERS[byte % TEMPORARY_LETTERS.size()];
    }
    return name;
}

class HostWriter : public FileWriter {
  public:
    HostWriter(Place place, int fd, std::string tempName, mode_t mode, std::string gameName,
               std::string unreadable, HostFileNotes* notes)
        : place_(std::move(place)),
          fd_(fd),
          tempName_(std::move(tempName)),
          mode_(mode),
          gameName_(std::move(gameName)),
          unreadable_(std::move(unreadable)),
          notes_(notes) {}
    HostWriter(const HostWriter&) = delete;
    HostWriter& operator=(const HostWriter&) = delete;

    ~HostWriter() override {
        if (!committed_) {
            unlinkat(place_.directory, tempName_.c_str(), 0);
        }
        if (fd_ >= 0) {
            close(fd_);
        }
        close(place_.directory);
    }

    std::optional<ErrorCode> write(std::string_view bytes) override {
        if (error_ || committed_) {
            return error_ ? error_ : ErrorCode::BadFileMode;
        }
        while (!bytes.empty()) {
            ssize_t written = ::write(fd_, bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                // A write that takes nothing is a full disk too.
                return written < 0 ? failErrno(errno) : fail(ErrorCode::DiskFull, "no room left");
            }
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
        return std::nullopt;
    }

    std::optional<ErrorCode> commit() override {
        if (committed_) {
            return std::nullopt;
        }
        if (error_) {
            return error_;
        }
        // The bytes reach the disk before the name points at them, so a
        // crash leaves either the old record or the new one, never half.
        if (fsync(fd_) != 0 && errno != EINVAL) {
            return failErrno(errno);
        }
        if (fchmod(fd_, mode_) != 0) {
            return failErrno(errno);
        }
        if (!unreadable_.empty()) {
            if (auto refused = moveUnreadableAside()) {
                return refused;
            }
        }
        if (renameat(place_.directory, tempName_.c_str(), place_.directory, place_.base.c_str()) !=
            0) {
            return failErrno(errno);
        }
        committed_ = true;
        // The temporary's lock goes with its last handle, once it has its
        // new name.
        int fd = std::exchange(fd_, -1);
        close(fd);
        removeStaleTemporaries(place_.directory, place_.base);
        // The new name itself survives a crash once its directory is synced;
        // the file is in place either way, so a failure here is not reported.
        int sync = openat(place_.directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (sync >= 0) {
            fsync(sync);
            close(sync);
        }
        return std::nullopt;
    }

  private:
    // The old file, which could not be read, under a name of its own that
    // nothing takes.
    std::optional<ErrorCode> moveUnreadableAside() {
        for (int n = 1; n <= ASIDE_NAMES; ++n) {
            std::string aside = place_.base + ".unreadable";
            if (n > 1) {
                // Appended piece by piece: GCC 12's Release build takes a
                // temporary "." + number for an overlapping copy.
                aside += '.';
                aside += std::to_string(n);
            }
            if (renameNoReplace(place_.directory, place_.base.c_str(), aside.c_str()) == 0) {
                if (notes_ != nullptr) {
                    notes_->remarks[gameName_] = "could not be read (" + unreadable_ +
                                                 "), so it was kept as " + aside +
                                                 " and a new record saved";
                }
                return std::nullopt;
            }
            if (errno == ENOENT) {
                // Gone meanwhile: nothing left to keep.
                return std::nullopt;
            }
            if (errno != EEXIST) {
                return failErrno(errno);
            }
        }
        return fail(ErrorCode::PathFileAccessError,
                    "could not be read (" + unreadable_ +
                        ") and every name to keep it aside is taken, so it was not replaced");
    }

    ErrorCode failErrno(int error) {
        return fail(hostFileError(error, place_.path), std::strerror(error));
    }
    ErrorCode fail(ErrorCode error, std::string why) {
        noteFailure(notes_, gameName_, std::move(why));
        error_ = error;
        return error;
    }

    Place place_;
    int fd_;
    std::string tempName_;
    mode_t mode_;
    std::string gameName_;
    std::string unreadable_;  // why the old file could not be read, "" when it could
    HostFileNotes* notes_;
    bool committed_ = false;
    std::optional<ErrorCode> error_;
};

// A lock file that only the player can open: their own plain file of one
// name, readable by no one else.
bool lockIsPlayersAlone(const struct stat& status) {
    return S_ISREG(status.st_mode) && status.st_uid == geteuid() && status.st_nlink == 1 &&
           (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

}  // namespace

std::string linkRefusal(uid_t player, uid_t linkOwner, const LinkDirectory& holder) {
    auto trusted = [player](uid_t user) { return user == player || user == SUPERUSER; };
    const std::string refused = "not written through a symbolic link ";
    if (!trusted(linkOwner)) {
        return refused + "that another user (uid " + std::to_string(linkOwner) + ") owns";
    }
    if (!trusted(holder.owner)) {
        return refused + "in a directory that another user (uid " + std::to_string(holder.owner) +
               ") owns";
    }
    if ((holder.mode & S_IWOTH) != 0) {
        return refused + "in a directory that others can write" +
               ((holder.mode & S_ISVTX) != 0 ? ", sticky or not" : "");
    }
    if ((holder.mode & S_IWGRP) != 0 && !holder.groupIsPlayersAlone) {
        return refused + "in a directory that other members of its group can write";
    }
    return "";
}

ErrorCode hostFileError(int error, const std::string& name) {
    switch (error) {
        case ENOENT: {
            // A file in a directory that is not there.
            struct stat status {};
            std::string directory = directoryOf(name);
            if (stat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
                return ErrorCode::PathNotFound;
            }
            return ErrorCode::FileNotFound;
        }
        case ENOTDIR:
            return ErrorCode::PathNotFound;
        case EACCES:
        case EPERM:
            return ErrorCode::PermissionDenied;
        case EMFILE:
        case ENFILE:
            return ErrorCode::TooManyFiles;
        case EIO:
            return ErrorCode::DiskMediaError;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return ErrorCode::DiskFull;
        default:
            return ErrorCode::PathFileAccessError;
    }
}

Platform::ReadResult readHostFile(const std::string& name, HostFileNotes* notes) {
    // Non-blocking, so that a pipe by this name cannot hang the open.
    int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        if (error != ENOENT) {
            noteFailure(notes, name, std::strerror(error));
        }
        return {{}, hostFileError(error, name)};
    }
    std::string bytes;
    int error = 0;
    std::string why;
    const bool whole = readWhole(fd, bytes, error, why);
    close(fd);
    if (!whole) {
        noteFailure(notes, name, why);
        // Not a plain file, or too big to be the game's: refused as such.
        const bool refused = error == EINVAL || error == EFBIG;
        return {{}, refused ? ErrorCode::PathFileAccessError : hostFileError(error, name)};
    }
    return {std::move(bytes), std::nullopt};
}

Platform::WriteResult createHostFile(const std::string& name, HostFileNotes* notes) {
    Place place;
    std::string why;
    if (!findPlace(name, place, why)) {
        const int error = errno;
        noteFailure(notes, name, why);
        return {nullptr,
                error == ELOOP ? ErrorCode::PathFileAccessError : hostFileError(error, name)};
    }
    auto refuse = [&](ErrorCode error, std::string reason) {
        close(place.directory);
        noteFailure(notes, name, std::move(reason));
        return Platform::WriteResult{nullptr, error};
    };
    mode_t mode = NEW_FILE_MODE & ~currentUmask();
    std::string unreadable;
    struct stat status {};
    if (fstatat(place.directory, place.base.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
        // Only a plain file is replaced, never a directory, pipe or device.
        if (!S_ISREG(status.st_mode)) {
            return refuse(ErrorCode::PathFileAccessError, kindOf(status.st_mode));
        }
        mode = (status.st_mode & 07777) | OWNER_READ_WRITE;
        // Only a missing file means no record: one that is there is read
        // whole before anything replaces it.
        int old = openat(place.directory, place.base.c_str(),
                         O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        std::string bytes;
        int error = 0;
        if (old < 0) {
            unreadable = std::strerror(errno);
        } else {
            if (!readWhole(old, bytes, error, unreadable)) {
                if (unreadable.empty()) {
                    unreadable = std::strerror(error);
                }
            }
            close(old);
        }
    } else if (errno != ENOENT) {
        const int error = errno;
        return refuse(hostFileError(error, place.path), std::strerror(error));
    }
    for (int attempt = 0; attempt < TEMPORARY_TRIES; ++attempt) {
        std::string tempName = temporaryName(place.base);
        int fd = openat(place.directory, tempName.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, OWNER_READ_WRITE);
        if (fd < 0 && errno == EEXIST) {
            continue;
        }
        if (fd < 0) {
            const int error = errno;
            return refuse(hostFileError(error, place.path), std::strerror(error));
        }
        // Held until the new file has its name, so that no other game's
        // clean-up takes it for one a killed writer left.
        flock(fd, LOCK_EX | LOCK_NB);
        return {std::make_unique<HostWriter>(place, fd, std::move(tempName), mode, name,
                                             std::move(unreadable), notes),
                std::nullopt};
    }
    return refuse(ErrorCode::PathFileAccessError, std::strerror(EEXIST));
}

HostFileHold::~HostFileHold() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

std::unique_ptr<HostFileHold> HostFileHold::tryTake(const std::string& name) {
    int directory = open(directoryOf(name).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) {
        return nullptr;
    }
    // ".VORTEL.lock" for VORTEL.TOP: apart from the record's own names, which
    // its temporaries and the clean-up share.
    const std::string base = baseNameOf(name);
    const auto dot = base.rfind('.');
    std::string lockName(1, '.');
    lockName += dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
    lockName += ".lock";
    // Never through a link, never waiting on a pipe or a lease that
    // someone else keeps on a file planted under this name.
    int fd = openat(directory, lockName.c_str(),
                    O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                    OWNER_READ_WRITE);
    close(directory);
    auto nothingHeld = [] { return std::unique_ptr<HostFileHold>(new HostFileHold(-1)); };
    if (fd < 0) {
        // No lock file can be made here (a directory the player cannot
        // write, another user's file under its name in a sticky one): the
        // save finds out for itself whether it can write.
        return nothingHeld();
    }
    // Only the player's own plain file, which no one else can open, is a
    // lock that other users cannot take; anything else is not waited for.
    struct stat status {};
    if (fstat(fd, &status) != 0 || !lockIsPlayersAlone(status)) {
        close(fd);
        return nothingHeld();
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return nullptr;
    }
    return std::unique_ptr<HostFileHold>(new HostFileHold(fd));
}

}  // namespace vortel
