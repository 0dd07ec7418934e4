// Numbered run-time errors, the one way the machine layer reports a failure.
//
// Any service that fails raises a RuntimeError. Only the top-score reader
// traps errors (it abandons the failing step and goes on); every other error
// unwinds to the driver, which shows the error report and ends with status 255.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace vortel {

enum class ErrorCode : int {
    IllegalFunctionCall = 5,
    Overflow = 6,
    BadFileNameOrNumber = 52,
    FileNotFound = 53,
    BadFileMode = 54,
    FileAlreadyOpen = 55,
    DiskFull = 61,
    InputPastEndOfFile = 62,
    BadFileName = 64,
    TooManyFiles = 67,
    PermissionDenied = 70,
    DiskNotReady = 71,
    DiskMediaError = 72,
    PathFileAccessError = 75,
    PathNotFound = 76,
};

// The fixed message of a code, e.g. "File not found".
const char* errorMessage(ErrorCode code);

class RuntimeError : public std::exception {
  public:
    RuntimeError(ErrorCode code, std::uint16_t segment, std::uint16_t offset,
                 std::string fileName = {});
    ErrorCode code() const { return code_; }
    // The file of the current directory the error concerns, as the game names
    // it ("VORTEL.DAT"); "" when it concerns no file.
    const std::string& fileName() const { return fileName_; }
    // The two halves of the "at address SSSS:OOOO" location: they name the
    // source file and line that raised the error.
    std::uint16_t segment() const { return segment_; }
    std::uint16_t offset() const { return offset_; }
    const char* what() const noexcept override;

  private:
    ErrorCode code_;
    std::uint16_t segment_;
    std::uint16_t offset_;
    std::string fileName_;
    std::string what_;
};

// Raises `code` with the caller's source position as its location.
[[noreturn]] void raiseError(ErrorCode code, const char* file = __builtin_FILE(),
                             int line = __builtin_LINE());
// The same for an error that concerns the file `fileName`.
[[noreturn]] void raiseFileError(ErrorCode code, const std::string& fileName,
                                 const char* file = __builtin_FILE(), int line = __builtin_LINE());

// The normal end of the program (and the end after the error report): thrown
// by Machine::endProgram so that every frame unwinds and the host gives the
// terminal back before the process exits with `status`.
struct ProgramExit {
    int status;
};
// The exit status after the error report.
constexpr int ERROR_EXIT_STATUS = 255;

// The report's text from the message up to the address, e.g.
// "File not found in line 0 of module VORTEL   at address 1A2B:0042".
std::string errorReportLine(const RuntimeError& error);

}  // namespace vortel
