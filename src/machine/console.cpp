#include "machine/console.h"

#include "machine/platform.h"

namespace vortel {

// TODO(build): not built yet.
Console::Console(Platform& platform) : platform_(platform) {}
void Console::clearScreen() {}
void Console::setColour(int foreground, int background) {
    foreground_ = foreground;
    background_ = background;
}
void Console::placeCursor(int row, int column) {
    row_ = row;
    column_ = column;
}
void Console::hideCursor() {}
void Console::writeText(std::string_view text) { (void)text; }
void Console::writeLine(std::string_view text) { (void)text; }
void Console::writeNumber(std::int16_t value) { (void)value; }
void Console::writePicture(std::string_view picture, double value) {
    (void)picture;
    (void)value;
}
int Console::cursorRow() const { return row_; }
int Console::cursorColumn() const { return column_; }
std::string Console::pollKey() {
    platform_.present(*this);
    return platform_.pollKey();
}
const Cell& Console::cell(int row, int column) const {
    return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}
std::string Console::rowText(int row) const {
    (void)row;
    return {};
}
void Console::putCharacter(std::uint8_t byte) { (void)byte; }
void Console::lineBreak() {}
void Console::fitText(std::string_view text) { (void)text; }

std::string numberItem(int value) { return (value < 0 ? "" : " ") + std::to_string(value) + " "; }
std::string formatPicture(std::string_view picture, double value) {
    (void)value;
    return std::string(picture);
}

}  // namespace vortel
