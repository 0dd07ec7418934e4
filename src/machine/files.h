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

    // Numbers 1..255. Read: the whole file is taken in at once. Write: the new
    // content replaces the old file only at closeFile.
    void openFile(const std::string& name, int number, FileMode mode);
    // A field ended by a comma or CR, or a quoted one; blanks before it skipped.
    std::string readField(int number);
    // A number ended by a comma, blank or CR; 0 when the text holds none.
    std::int16_t readIntField(int number);
    // Everything up to the next CR, blanks, commas and quotes included.
    std::string readLine(int number);
    void fileWriteText(int number, std::string_view text);
    // The number item of the screen: sign place, digits, one blank.
    void fileWriteNumber(int number, std::int16_t value);
    void fileEndLine(int number);
    // Holds `name` against other programs saving it too, for as long as the
    // returned hold lives (raises the error when it cannot be had).
    std::unique_ptr<FileHold> holdFile(const std::string& name);
    // Writes out and closes; a number that is not open is passed over. After
    // a failed write the old file is kept and nothing more is reported.
    void closeFile(int number);
    // Closes every open file; the first failure is raised after all are closed.
    void closeAllFiles();
    // While on, a caller's step that fails is abandoned (see trappedStep).
    void setErrorTrap(bool on) { errorTrap_ = on; }
    bool errorTrap() const { return errorTrap_; }

  private:
    struct OpenFile;
    // The open file of `number` in `mode`, or the error of a wrong number or mode.
    OpenFile& openEntry(int number, FileMode mode);
    void writeBytes(int number, std::string_view bytes);

    Platform& platform_;
    std::array<std::shared_ptr<OpenFile>, MAX_FILE_NUMBER + 1> open_{};
    bool errorTrap_ = false;
};

}  // namespace vortel
