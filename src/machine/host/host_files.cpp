#include "machine/host/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <utility>
#include <vector>

namespace vortel {

namespace {

// Links followed at most, as the kernel does, before calling it a loop.
constexpr int MAX_LINK_DEPTH = 40;
constexpr std::size_t READ_CHUNK = 64 * 1024;
// A new record file is readable by all, writable by its owner, less the umask.
constexpr mode_t NEW_FILE_MODE = 0644;
// The unique part of a temporary file's name: ".VORTEL.TOP.XXXXXX".
constexpr std::size_t TEMPORARY_SUFFIX = 6;
// A temporary file left by a killed writer is removed once it is this old:
// a game writing its record next to ours owns its temporary for far less.
constexpr time_t STALE_TEMPORARY_SECONDS = 60;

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

// The temporary files of `target` (".NAME.XXXXXX" beside it) that a writer
// killed part-way left behind, once they are too old to be anyone's.
void removeStaleTemporaries(const std::string& target) {
    // Appended piece by piece: GCC 12 at -O3 takes "." + name for an
    // overlapping copy (-Wrestrict).
    std::string prefix(1, '.');
    prefix += baseNameOf(target);
    prefix += '.';
    DIR* directory = opendir(directoryOf(target).c_str());
    if (directory == nullptr) {
        return;
    }
    const time_t now = time(nullptr);
    while (const dirent* entry = readdir(directory)) {
        const std::string name = entry->d_name;
        if (name.size() != prefix.size() + TEMPORARY_SUFFIX ||
            name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        struct stat status {};
        if (fstatat(dirfd(directory), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode) && now - status.st_mtime > STALE_TEMPORARY_SECONDS) {
            unlinkat(dirfd(directory), name.c_str(), 0);
        }
    }
    closedir(directory);
}

// The path a chain of symbolic links at `name` ends at (the path itself when
// it is no link, or names nothing yet). Empty, with errno set, on failure.
std::string resolveLinks(const std::string& name) {
    std::string path = name;
    for (int depth = 0; depth < MAX_LINK_DEPTH; ++depth) {
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return path;
        }
        std::vector<char> buffer(static_cast<std::size_t>(status.st_size) + 256);
        ssize_t length = readlink(path.c_str(), buffer.data(), buffer.size());
        if (length < 0) {
            return {};
        }
        if (static_cast<std::size_t>(length) >= buffer.size()) {
            // The link changed under us; try again with its new length.
            continue;
        }
        std::string target(buffer.data(), static_cast<std::size_t>(length));
        if (target.empty()) {
            errno = ENOENT;
            return {};
        }
        if (target.front() == '/' || path.find('/') == std::string::npos) {
            path = target;
        } else {
            std::string joined = directoryOf(path);
            joined += '/';
            joined += target;
            path = std::move(joined);
        }
    }
    errno = ELOOP;
    return {};
}

mode_t currentUmask() {
    mode_t mask = umask(0);
    umask(mask);
    return mask;
}

class HostWriter : public FileWriter {
  public:
    HostWriter(int fd, std::string tempPath, std::string target, mode_t mode)
        : fd_(fd), tempPath_(std::move(tempPath)), target_(std::move(target)), mode_(mode) {}
    HostWriter(const HostWriter&) = delete;
    HostWriter& operator=(const HostWriter&) = delete;

    ~HostWriter() override {
        if (fd_ >= 0) {
            close(fd_);
        }
        if (!committed_) {
            unlink(tempPath_.c_str());
        }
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
                return fail(written < 0 ? hostFileError(errno, target_) : ErrorCode::DiskFull);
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
            return fail(hostFileError(errno, target_));
        }
        if (fchmod(fd_, mode_) != 0) {
            return fail(hostFileError(errno, target_));
        }
        int fd = std::exchange(fd_, -1);
        if (close(fd) != 0 && errno != EINTR) {
            return fail(hostFileError(errno, target_));
        }
        if (rename(tempPath_.c_str(), target_.c_str()) != 0) {
            return fail(hostFileError(errno, target_));
        }
        committed_ = true;
        removeStaleTemporaries(target_);
        // The new name itself survives a crash once its directory is synced;
        // the file is in place either way, so a failure here is not reported.
        int directory = open(directoryOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (directory >= 0) {
            fsync(directory);
            close(directory);
        }
        return std::nullopt;
    }

  private:
    ErrorCode fail(ErrorCode error) {
        error_ = error;
        return error;
    }

    int fd_;
    std::string tempPath_;
    std::string target_;
    mode_t mode_;
    bool committed_ = false;
    std::optional<ErrorCode> error_;
};

}  // namespace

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

Platform::ReadResult readHostFile(const std::string& name) {
    // Non-blocking, so that a pipe by this name cannot hang the open.
    int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return {{}, hostFileError(errno, name)};
    }
    auto refuse = [fd](ErrorCode error) {
        close(fd);
        return Platform::ReadResult{{}, error};
    };
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        return refuse(hostFileError(errno, name));
    }
    if (!S_ISREG(status.st_mode) ||
        static_cast<std::size_t>(status.st_size) > MAX_HOST_FILE_BYTES) {
        return refuse(ErrorCode::PathFileAccessError);
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(status.st_size));
    std::vector<char> chunk(READ_CHUNK);
    for (;;) {
        ssize_t got = read(fd, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return refuse(hostFileError(errno, name));
        }
        if (got == 0) {
            break;
        }
        bytes.append(chunk.data(), static_cast<std::size_t>(got));
        // A file that grows past the limit while being read.
        if (bytes.size() > MAX_HOST_FILE_BYTES) {
            return refuse(ErrorCode::PathFileAccessError);
        }
    }
    close(fd);
    return {std::move(bytes), std::nullopt};
}

Platform::WriteResult createHostFile(const std::string& name) {
    std::string target = resolveLinks(name);
    if (target.empty()) {
        return {nullptr,
                errno == ELOOP ? ErrorCode::PathFileAccessError : hostFileError(errno, name)};
    }
    mode_t mode = NEW_FILE_MODE & ~currentUmask();
    struct stat status {};
    if (stat(target.c_str(), &status) == 0) {
        // Only a plain file is replaced, never a directory, pipe or device.
        if (!S_ISREG(status.st_mode)) {
            return {nullptr, ErrorCode::PathFileAccessError};
        }
        mode = status.st_mode & 07777;
    } else if (errno != ENOENT) {
        return {nullptr, hostFileError(errno, target)};
    }
    std::string tempPath = directoryOf(target) + "/." + baseNameOf(target) + ".XXXXXX";
    int fd = mkostemp(tempPath.data(), O_CLOEXEC);
    if (fd < 0) {
        return {nullptr, hostFileError(errno, target)};
    }
    return {std::make_unique<HostWriter>(fd, std::move(tempPath), std::move(target), mode),
            std::nullopt};
}

}  // namespace vortel
