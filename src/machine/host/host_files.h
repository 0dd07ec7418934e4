// The files of the current directory on the real computer: whole-file reads
// and writes that replace their target only once complete.
#pragma once

#include <cstddef>
#include <string>

#include "machine/platform.h"

namespace vortel {

// A file bigger than this is refused rather than read into memory.
constexpr std::size_t MAX_HOST_FILE_BYTES = 16 * 1024 * 1024;

// The whole content of a regular file (a symbolic link is followed).
// Anything else (a directory, a pipe, a device) or a file over the size
// limit is a "Path/File access error".
Platform::ReadResult readHostFile(const std::string& name);

// A writer into a new file beside `name` (beside the target when `name` is
// a symbolic link, so the link stays). commit() puts it in place; a writer
// destroyed without commit() removes its file and leaves the old one.
Platform::WriteResult createHostFile(const std::string& name);

// The game's error for a failed file operation's errno. `name` is the
// file's path, to tell a missing file from a missing directory.
ErrorCode hostFileError(int error, const std::string& name);

}  // namespace vortel
