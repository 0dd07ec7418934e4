// The text screen: 25 rows of 80 cells, each a code page 437 byte with its
// colours, written through one cursor by the rules the game's layout relies
// on (where text lands, when a line breaks, when the window scrolls).
//
// The Console is a pure model: it neither shows itself nor reads keys. The
// Machine brings it to the display (only the cells that changed) and polls
// the keyboard; the tests read it back cell by cell.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "machine/text_colours.h"

namespace vortel {

struct Cell {
    std::uint8_t byte = ' ';
    std::uint8_t foreground = LIGHT_GREY;  // 0..15
    std::uint8_t background = BLACK;       // 0..7
    bool blink = false;
    bool operator==(const Cell&) const = default;
};

class Console {
  public:
    static constexpr int ROWS = 25;
    static constexpr int COLUMNS = 80;
    // Rows 1..24 scroll; row 25 never moves.
    static constexpr int SCROLL_LAST_ROW = 24;

    Console();

    void clearScreen();
    // foreground 0..31 (16..31 blink), background 0..15 (taken modulo 8).
    void setColour(int foreground, int background);
    void placeCursor(int row, int column);  // row 1..25, column 1..80
    // The cursor is hidden from the program's start; the normal end shows it.
    void hideCursor();
    void showCursor();
    void writeText(std::string_view text);
    void writeLine(std::string_view text);
    void writeNumber(std::int16_t value);
    void writePicture(std::string_view picture, double value);
    // Where the next character goes (the line-full state answers the next row).
    int cursorRow() const;
    int cursorColumn() const;
    // --- for the display and the tests ---
    const Cell& cell(int row, int column) const;
    // The 80 bytes of a row, as the screen shows them.
    std::string rowText(int row) const;
    bool cursorShown() const { return cursorShown_; }
    int foreground() const { return foreground_; }
    int background() const { return background_; }
    // Grows with every change of a cell, so the display knows when to draw.
    std::uint64_t revision() const { return revision_; }

  private:
    Cell inCurrentColours(std::uint8_t byte) const;
    void putCharacter(std::uint8_t byte);
    void lineBreak();
    void fitText(std::string_view text);

    std::array<std::array<Cell, COLUMNS + 1>, ROWS + 1> cells_{};  // [1..25][1..80]
    int foreground_ = LIGHT_GREY;
    int background_ = BLACK;
    int row_ = 1;
    int column_ = 1;  // 81: the line is full
    bool cursorShown_ = false;
    std::uint64_t revision_ = 0;
};

// " 5 ", " 0 ", "-12 ": the sign place, the digits, one blank.
std::string numberItem(int value);
// A picture's text with its number field filled, e.g. "[ SCORE:  1,234 ]".
std::string formatPicture(std::string_view picture, double value);

// A picture's number: the value rounded to `decimals` places with halves away
// from zero, as its sign, its whole part and its places as an integer.
struct PictureNumber {
    bool negative = false;
    std::uint64_t whole = 0;
    std::uint64_t fraction = 0;
};
PictureNumber pictureNumber(double value, int decimals);

}  // namespace vortel
