#include "machine/files.h"

namespace vortel {

// TODO(build): not built yet.
struct FileTable::OpenFile {};
FileTable::FileTable(Platform& platform) : platform_(platform) {}
void FileTable::openFile(const std::string& name, int number, FileMode mode) {
    (void)name;
    (void)number;
    (void)mode;
}
std::string FileTable::readField(int number) {
    (void)number;
    return {};
}
std::int16_t FileTable::readIntField(int number) {
    (void)number;
    return 0;
}
std::string FileTable::readLine(int number) {
    (void)number;
    return {};
}
void FileTable::fileWriteText(int number, std::string_view text) {
    (void)number;
    (void)text;
}
void FileTable::fileWriteNumber(int number, std::int16_t value) {
    (void)number;
    (void)value;
}
void FileTable::fileEndLine(int number) { (void)number; }
void FileTable::closeFile(int number) { (void)number; }
void FileTable::closeAllFiles() {}

}  // namespace vortel
