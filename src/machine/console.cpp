/*
 * Text goes through fitText, which may break the line first, and then byte by byte through
 * putCharacter, which stores a cell in the current colours and moves the cursor. Filling column 80
 * leaves column_ at 81, and the break waits until more is written. Numbers and pictures are first
 * turned into text by free functions that know nothing of the cursor. Writing a cell raises
 * revision_; setting colours or placing the cursor does not.
 */
#include "machine/console.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "machine/errors.h"
#include "machine/extended_real.h"

namespace vortel {

namespace {

constexpr int MAX_FOREGROUND = 31;  // 16..31: blinking
constexpr int MAX_BACKGROUND = 15;  // taken modulo 8

void requireRange(int value, int low, int high) {
    if (value < low || value > high) {
        raiseError(ErrorCode::IllegalFunctionCall);
    }
}

}  // namespace

Console::Console() {
    for (auto& row : cells_) {
        row.fill(Cell{});
    }
}

void Console::clearScreen() {
    for (std::size_t r = 1; r <= ROWS; ++r) {
        for (std::size_t c = 1; c <= COLUMNS; ++c) {
            cells_[r][c] = inCurrentColours(' ');
        }
    }
    row_ = 1;
    column_ = 1;
    ++revision_;
}

// Both values are checked before either is stored, so a raised error leaves the old pair in force.
void Console::setColour(int foreground, int background) {
    requireRange(foreground, 0, MAX_FOREGROUND);
    requireRange(background, 0, MAX_BACKGROUND);
    foreground_ = foreground;
    background_ = background;
}

void Console::placeCursor(int row, int column) {
    requireRange(row, 1, ROWS);
    requireRange(column, 1, COLUMNS);
    row_ = row;
    column_ = column;
}

void Console::hideCursor() {
    if (cursorShown_) {
        cursorShown_ = false;
        ++revision_;
    }
}

void Console::showCursor() {
    if (!cursorShown_) {
        cursorShown_ = true;
        ++revision_;
    }
}

void Console::writeText(std::string_view text) {
    fitText(text);
}

// A text of exactly 80 characters from column 1 fills the line without breaking it, so this makes
// one break and leaves no blank row.
void Console::writeLine(std::string_view text) {
    fitText(text);
    lineBreak();
}

void Console::writeNumber(std::int16_t value) {
    fitText(numberItem(value));
}

void Console::writePicture(std::string_view picture, double value) {
    // Pictures go character by character: no fit rule.
    for (char ch : formatPicture(picture, value)) {
        putCharacter(static_cast<std::uint8_t>(ch));
    }
}

// Answers as if the pending break had happened, without making it: a full row 5 gives 6, a full
// row 24 or 25 gives 24.
int Console::cursorRow() const {
    if (column_ <= COLUMNS) {
        return row_;
    }
    return row_ < SCROLL_LAST_ROW ? row_ + 1 : SCROLL_LAST_ROW;
}

int Console::cursorColumn() const {
    return column_ <= COLUMNS ? column_ : 1;
}

const Cell& Console::cell(int row, int column) const {
    return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

std::string Console::rowText(int row) const {
    std::string text;
    text.reserve(COLUMNS);
    for (int c = 1; c <= COLUMNS; ++c) {
        text.push_back(static_cast<char>(cell(row, c).byte));
    }
    return text;
}

void Console::putCharacter(std::uint8_t byte) {
    // The pending break is made here, so filling the last cell of row 24 scrolls nothing until
    // more is written.
    if (column_ > COLUMNS) {
        lineBreak();
    }
    cells_[static_cast<std::size_t>(row_)][static_cast<std::size_t>(column_)] =
        inCurrentColours(byte);
    ++column_;
    ++revision_;
}

Cell Console::inCurrentColours(std::uint8_t byte) const {
    return Cell{byte, static_cast<std::uint8_t>(foreground_ % 16),
                static_cast<std::uint8_t>(background_ % 8), foreground_ >= 16};
}

void Console::lineBreak() {
    column_ = 1;
    if (row_ < SCROLL_LAST_ROW) {
        ++row_;
        return;
    }
    // From row 24 or 25 the window of rows 1..24 scrolls; row 25 stays put.
    for (std::size_t r = 1; r < SCROLL_LAST_ROW; ++r) {
        cells_[r] = cells_[r + 1];
    }
    for (std::size_t c = 1; c <= COLUMNS; ++c) {
        cells_[SCROLL_LAST_ROW][c] = inCurrentColours(' ');
    }
    row_ = SCROLL_LAST_ROW;
    ++revision_;
}

void Console::fitText(std::string_view text) {
    if (text.empty()) {
        return;
    }
    const int room = COLUMNS + 1 - column_;  // 0 when the line is full
    // At column 75 six characters fit, while seven go to the next row. A text at column 1 stays
    // there, since a new line would give no more room; beyond 80 characters it wraps in
    // putCharacter.
    if (static_cast<int>(text.size()) > room && column_ != 1) {
        lineBreak();
    }
    for (char ch : text) {
        putCharacter(static_cast<std::uint8_t>(ch));
    }
}

std::string numberItem(int value) {
    std::string digits = std::to_string(std::abs(value));
    return (value < 0 ? "-" : " ") + digits + " ";
}

PictureNumber pictureNumber(double value, int decimals) {
    // Rounded to the decimal places, halves away from zero.
    const ExtendedReal scale = ExtendedReal::powerOfTen(decimals);
    const ExtendedReal scaled = (value * scale).roundHalfAway();
    PictureNumber parts;
    // The sign is read after rounding, so -0.3 with no decimals is a plain 0. With one decimal,
    // -1.25 scales to -12.5, rounds to -13 and splits into whole 1 and fraction 3.
    parts.negative = scaled < 0;
    const ExtendedReal magnitude = parts.negative ? -scaled : scaled;
    const ExtendedReal whole = (magnitude / scale).floor();
    const ExtendedReal fraction = magnitude - whole * scale;
    parts.whole = whole.toUint64();
    parts.fraction = fraction.toUint64();
    return parts;
}

std::string formatPicture(std::string_view picture, double value) {
    // The field: a run of '#' with ',' among the integer places, then
    // optionally '.' and more '#'. Everything else is written as it stands.
    const std::size_t start = picture.find('#');
    if (start == std::string_view::npos) {
        raiseError(ErrorCode::IllegalFunctionCall);
    }
    std::size_t end = start;
    int width = 0;
    bool commas = false;
    // Commas count toward the width: "##,###" is six places, so 1234 becomes " 1,234".
    while (end < picture.size() && (picture[end] == '#' || picture[end] == ',')) {
        commas = commas || picture[end] == ',';
        ++width;
        ++end;
    }
    int decimals = 0;
    // A point with no '#' after it is not part of the field and is copied as text.
    if (end + 1 < picture.size() && picture[end] == '.' && picture[end + 1] == '#') {
        ++end;
        while (end < picture.size() && picture[end] == '#') {
            ++decimals;
            ++end;
        }
    }

    const PictureNumber parts = pictureNumber(value, decimals);
    const bool negative = parts.negative;

    // Built by appending characters: GCC 12 at -O3 sees a false overlap in
    // std::string's insert and assign of short literals (-Wrestrict).
    const std::string digits = parts.whole != 0 ? std::to_string(parts.whole) : "";
    std::string number;
    if (negative) {
        number.push_back('-');
    }
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (commas && i > 0 && (digits.size() - i) % 3 == 0) {
            number.push_back(',');
        }
        number.push_back(digits[i]);
    }
    // A whole part of 0 is dropped when the sign has used up the places: -0.5 gives "-.5" in "#.#"
    // but "-0.5" in "##.#".
    if (digits.empty() && static_cast<int>(number.size()) + 1 <= width) {
        number.push_back('0');
    }
    std::string field;
    // A number too wide is written in full behind '%', so the result grows longer than the
    // picture.
    if (static_cast<int>(number.size()) > width) {
        field = "%" + number;
    } else {
        field = std::string(static_cast<std::size_t>(width) - number.size(), ' ') + number;
    }
    if (decimals > 0) {
        // The fraction is below 10 to the power of decimals, so the padding count cannot go
        // negative: 5 at two decimals becomes "05".
        std::string places = std::to_string(parts.fraction);
        field.push_back('.');
        field.append(static_cast<std::size_t>(decimals) - places.size(), '0');
        field += places;
    }
    return std::string(picture.substr(0, start)) + field + std::string(picture.substr(end));
}

}  // namespace vortel
