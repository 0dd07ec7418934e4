// Numbered sequential text files, read field by field or line by line.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "machine/platform.h"

namespace vortel {

enum class FileMode { Read, Write };

class FileTable {
public:
    static constexpr int MAX_FILE_NUMBER = 255;
    // Byte 26 ends a file as its physical end does.
    static constexpr char END_OF_FILE_BYTE = 26;

    explicit FileTable(Platform& platform);

    void openFile(const std::string& name, int number, FileMode mode);
    std::string readField(int number);
    std::int16_t readIntField(int number);
    std::string readLine(int number);
    void fileWriteText(int number, std::string_view text);
    void fileWriteNumber(int number, std::int16_t value);
    void fileEndLine(int number);
    // Writes out and closes; a number that is not open is passed over.
    void closeFile(int number);
    void closeAllFiles();
    // While on, a caller's step that fails is abandoned (see trappedStep).
    void setErrorTrap(bool on) { errorTrap_ = on; }
    bool errorTrap() const { return errorTrap_; }

private:
    struct OpenFile;
    Platform& platform_;
    std::array<std::shared_ptr<OpenFile>, MAX_FILE_NUMBER + 1> open_{};
    bool errorTrap_ = false;
};

}  // namespace vortel
