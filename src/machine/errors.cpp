/*
 * An error travels as a thrown RuntimeError: raiseError and raiseFileError turn the source file's
 * name into a segment and the line into an offset, and the constructor adds the message for the
 * code. Whoever catches it can pass it to errorReportLine for one line of text.
 */
#include "machine/errors.h"

#include <cstdio>
#include <string_view>
#include <utility>

namespace vortel {

// A code without a case falls out of the switch to the last return, so the result is never null.
const char* errorMessage(ErrorCode code) {
    switch (code) {
        case ErrorCode::IllegalFunctionCall:
            return "Illegal function call";
        case ErrorCode::Overflow:
            return "Overflow";
        case ErrorCode::BadFileNameOrNumber:
            return "Bad file name or number";
        case ErrorCode::FileNotFound:
            return "File not found";
        case ErrorCode::BadFileMode:
            return "Bad file mode";
        case ErrorCode::FileAlreadyOpen:
            return "File already open";
        case ErrorCode::DiskFull:
            return "Disk full";
        case ErrorCode::InputPastEndOfFile:
            return "Input past end of file";
        case ErrorCode::BadFileName:
            return "Bad file name";
        case ErrorCode::TooManyFiles:
            return "Too many files";
        case ErrorCode::PermissionDenied:
            return "Permission denied";
        case ErrorCode::DiskNotReady:
            return "Disk not ready";
        case ErrorCode::DiskMediaError:
            return "Disk-media error";
        case ErrorCode::PathFileAccessError:
            return "Path/File access error";
        case ErrorCode::PathNotFound:
            return "Path not found";
    }
    return "Unprintable error";
}

RuntimeError::RuntimeError(ErrorCode code, std::uint16_t segment, std::uint16_t offset,
                           std::string fileName)
    : code_(code),
      segment_(segment),
      offset_(offset),
      fileName_(std::move(fileName)),
      what_(errorMessage(code)) {}

const char* RuntimeError::what() const noexcept {
    return what_.c_str();
}

namespace {

// A stable 16-bit name for a source file, so a location names its step.
std::uint16_t fileSegment(std::string_view path) {
    // Folders are cut off, so the segment does not depend on where the sources lie; files of the
    // same name share one.
    auto slash = path.find_last_of('/');
    if (slash != std::string_view::npos) {
        path.remove_prefix(slash + 1);
    }
    std::uint32_t hash = 2166136261U;
    for (char c : path) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619U;
    }
    // The high half is folded into the low one so that all 32 bits count in the 16 kept.
    return static_cast<std::uint16_t>(hash ^ (hash >> 16));
}

}  // namespace

void raiseError(ErrorCode code, const char* file, int line) {
    // The offset keeps the low 16 bits of the line: 70000 would become 4464.
    throw RuntimeError(code, fileSegment(file), static_cast<std::uint16_t>(line));
}

void raiseFileError(ErrorCode code, const std::string& fileName, const char* file, int line) {
    throw RuntimeError(code, fileSegment(file), static_cast<std::uint16_t>(line), fileName);
}

std::string errorReportLine(const RuntimeError& error) {
    char address[16];
    std::snprintf(address, sizeof address, "%04X:%04X", error.segment(), error.offset());
    return std::string(errorMessage(error.code())) + " in " + "line " + "0" + " of " + "module " +
           "VORTEL  " + " at address " + address;
}

}  // namespace vortel
