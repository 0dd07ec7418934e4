#include "machine/files.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "machine/console.h"
#include "machine/errors.h"

namespace vortel {

namespace {

constexpr char BLANK = ' ';
constexpr char TAB = '\t';
constexpr char CR = '\r';
constexpr char LF = '\n';
constexpr char COMMA = ',';
constexpr char QUOTE = '"';
constexpr char NUL = '\0';
constexpr std::string_view LINE_END = "\r\n";

constexpr int INT16_LOW = -32768;
constexpr int INT16_HIGH = 32767;
// Any magnitude beyond this is an overflow whatever its sign; it keeps the
// digit accumulators far from their own limits.
constexpr long long MAGNITUDE_CAP = 1'000'000;

int digitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// Digits of `base` from `at` on, as one magnitude capped at MAGNITUDE_CAP.
long long readDigits(std::string_view text, std::size_t& at, int base) {
    long long value = 0;
    for (; at < text.size(); ++at) {
        int digit = digitValue(text[at]);
        if (digit < 0 || digit >= base) {
            break;
        }
        value = std::min(value * base + digit, MAGNITUDE_CAP);
    }
    return value;
}

// A number's text as the record and data files write it: optional sign,
// then decimal digits with an optional point and decimals, or &H / &O digits.
// Whatever follows the number is ignored; a text without one is 0. An
// overflow is reported as an error of the file `fileName`.
std::int16_t numberValue(std::string_view text, const std::string& fileName) {
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        negative = text[at] == '-';
        ++at;
    }
    long long magnitude = 0;
    if (at + 1 < text.size() && text[at] == '&' &&
        (text[at + 1] == 'H' || text[at + 1] == 'h' || text[at + 1] == 'O' ||
         text[at + 1] == 'o')) {
        int base = (text[at + 1] == 'H' || text[at + 1] == 'h') ? 16 : 8;
        at += 2;
        magnitude = readDigits(text, at, base);
    } else {
        magnitude = readDigits(text, at, 10);
        if (at < text.size() && text[at] == '.') {
            ++at;
            // Round to the nearest integer, halves to even, from the exact
            // decimals rather than a binary approximation of them.
            int first = at < text.size() ? digitValue(text[at]) : -1;
            if (first >= 0 && first <= 9) {
                ++at;
                bool restNonZero = false;
                for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
                    restNonZero = restNonZero || text[at] != '0';
                }
                bool up = first > 5 || (first == 5 && (restNonZero || magnitude % 2 == 1));
                if (up) {
                    magnitude = std::min(magnitude + 1, MAGNITUDE_CAP);
                }
            }
        }
    }
    long long value = negative ? -magnitude : magnitude;
    if (value < INT16_LOW || value > INT16_HIGH) {
        raiseFileError(ErrorCode::Overflow, fileName);
    }
    return static_cast<std::int16_t>(value);
}

}  // namespace

struct FileTable::OpenFile {
    // As the game named it when opening, for the errors that concern it.
    std::string name;
    FileMode mode = FileMode::Read;
    // Read: the content up to its end (or its first byte 26), and where the
    // next read starts.
    std::string bytes;
    std::size_t at = 0;
    // Write: the new file, which replaces the old one only when closed.
    std::unique_ptr<FileWriter> writer;
    // A write that failed: the old file must stay as it was.
    bool writeFailed = false;

    bool atEnd() const { return at >= bytes.size(); }
    char peek() const { return bytes[at]; }
    void skipBlanks() {
        while (!atEnd() && peek() == BLANK) {
            ++at;
        }
    }
    // A CR ends a record; a LF directly behind it belongs to that end.
    void consumeLineEnd() {
        ++at;
        if (!atEnd() && peek() == LF) {
            ++at;
        }
    }
    // After a field: a comma, or a CR with its LF, is the separator.
    void consumeSeparator() {
        if (atEnd()) {
            return;
        }
        if (peek() == COMMA) {
            ++at;
        } else if (peek() == CR) {
            consumeLineEnd();
        }
    }
};

FileTable::FileTable(Platform& platform) : platform_(platform) {}

FileTable::OpenFile& FileTable::openEntry(int number, FileMode mode) {
    if (number < 1 || number > MAX_FILE_NUMBER) {
        raiseError(ErrorCode::BadFileNameOrNumber);
    }
    const std::shared_ptr<OpenFile>& file = open_[static_cast<std::size_t>(number)];
    if (!file) {
        raiseError(ErrorCode::BadFileNameOrNumber);
    }
    if (file->mode != mode) {
        raiseFileError(ErrorCode::BadFileMode, file->name);
    }
    return *file;
}

void FileTable::openFile(const std::string& name, int number, FileMode mode) {
    if (number < 1 || number > MAX_FILE_NUMBER) {
        raiseFileError(ErrorCode::BadFileNameOrNumber, name);
    }
    std::shared_ptr<OpenFile>& slot = open_[static_cast<std::size_t>(number)];
    if (slot) {
        raiseFileError(ErrorCode::FileAlreadyOpen, name);
    }
    auto file = std::make_shared<OpenFile>();
    file->name = name;
    file->mode = mode;
    if (mode == FileMode::Read) {
        Platform::ReadResult read = platform_.readFile(name);
        if (read.error) {
            raiseFileError(*read.error, name);
        }
        std::string& bytes = read.bytes;
        bytes.erase(std::find(bytes.begin(), bytes.end(), END_OF_FILE_BYTE), bytes.end());
        // Bytes 0 never reach a field or a line, wherever they stand.
        bytes.erase(std::remove(bytes.begin(), bytes.end(), NUL), bytes.end());
        file->bytes = std::move(bytes);
    } else {
        Platform::WriteResult created = platform_.createFile(name);
        if (created.error) {
            raiseFileError(*created.error, name);
        }
        if (!created.writer) {
            raiseFileError(ErrorCode::PathFileAccessError, name);
        }
        file->writer = std::move(created.writer);
    }
    slot = std::move(file);
}

std::unique_ptr<FileHold> FileTable::holdFile(const std::string& name) {
    Platform::HoldResult held = platform_.holdFile(name);
    if (held.error) {
        raiseFileError(*held.error, name);
    }
    if (!held.hold) {
        raiseFileError(ErrorCode::PathFileAccessError, name);
    }
    return std::move(held.hold);
}

std::string FileTable::readField(int number) {
    OpenFile& file = openEntry(number, FileMode::Read);
    file.skipBlanks();
    if (file.atEnd()) {
        raiseFileError(ErrorCode::InputPastEndOfFile, file.name);
    }
    std::string field;
    if (file.peek() == QUOTE) {
        ++file.at;
        while (!file.atEnd() && file.peek() != QUOTE) {
            field += file.bytes[file.at++];
        }
        if (!file.atEnd()) {
            ++file.at;  // the closing quote
        }
        file.skipBlanks();
        file.consumeSeparator();
        return field;
    }
    while (!file.atEnd() && file.peek() != COMMA && file.peek() != CR) {
        char c = file.bytes[file.at++];
        if (c == LF) {
            // A bare LF does not end the field; neither does a CR behind it.
            if (!file.atEnd() && file.peek() == CR) {
                ++file.at;
            }
            continue;
        }
        field += c;
    }
    file.consumeSeparator();
    field.erase(0, std::min(field.find_first_not_of(TAB), field.size()));
    field.erase(field.find_last_not_of(BLANK) + 1);
    return field;
}

std::int16_t FileTable::readIntField(int number) {
    OpenFile& file = openEntry(number, FileMode::Read);
    file.skipBlanks();
    if (file.atEnd()) {
        raiseFileError(ErrorCode::InputPastEndOfFile, file.name);
    }
    std::size_t start = file.at;
    while (!file.atEnd() && file.peek() != COMMA && file.peek() != BLANK && file.peek() != CR) {
        ++file.at;
    }
    std::string_view text(file.bytes.data() + start, file.at - start);
    file.skipBlanks();
    file.consumeSeparator();
    return numberValue(text, file.name);
}

std::string FileTable::readLine(int number) {
    OpenFile& file = openEntry(number, FileMode::Read);
    if (file.atEnd()) {
        raiseFileError(ErrorCode::InputPastEndOfFile, file.name);
    }
    std::string line;
    while (!file.atEnd()) {
        char c = file.bytes[file.at];
        if (c == CR) {
            file.consumeLineEnd();
            break;
        }
        ++file.at;
        line += c;
        if (c == LF && !file.atEnd() && file.peek() == CR) {
            // A CR right behind a bare LF is text of the line, not its end.
            line += CR;
            ++file.at;
        }
    }
    return line;
}

void FileTable::writeBytes(int number, std::string_view bytes) {
    OpenFile& file = openEntry(number, FileMode::Write);
    if (std::optional<ErrorCode> error = file.writer->write(bytes)) {
        file.writeFailed = true;
        raiseFileError(*error, file.name);
    }
}

void FileTable::fileWriteText(int number, std::string_view text) {
    writeBytes(number, text);
}

void FileTable::fileWriteNumber(int number, std::int16_t value) {
    writeBytes(number, numberItem(value));
}

void FileTable::fileEndLine(int number) {
    writeBytes(number, LINE_END);
}

void FileTable::closeFile(int number) {
    if (number < 1 || number > MAX_FILE_NUMBER) {
        return;
    }
    // The number is free again whatever the commit does, so that a failed
    // close is reported once and never blocks the next open.
    std::shared_ptr<OpenFile> file = std::move(open_[static_cast<std::size_t>(number)]);
    open_[static_cast<std::size_t>(number)].reset();
    if (!file || file->mode != FileMode::Write) {
        return;
    }
    // After a failed write the new file is dropped, which leaves the old one
    // as it was; that failure has already been reported.
    if (file->writeFailed) {
        return;
    }
    if (std::optional<ErrorCode> error = file->writer->commit()) {
        raiseFileError(*error, file->name);
    }
}

void FileTable::closeAllFiles() {
    std::optional<RuntimeError> first;
    for (int number = 1; number <= MAX_FILE_NUMBER; ++number) {
        try {
            closeFile(number);
        } catch (const RuntimeError& error) {
            if (!first) {
                first = error;
            }
        }
    }
    if (first) {
        throw *first;
    }
}

}  // namespace vortel
