/*
 * Turns console cells into 0xRRGGBB pixels and works out from a clock reading which half of each
 * blink cycle is on. The phases come from the time alone, with no stored timer, so a late or
 * skipped call still lands on the right one. Drawing a cell overwrites its full 9x16 block, so
 * nothing of the old contents has to be erased first.
 */
#include "machine/host/window/text_mode_picture.h"

#include <algorithm>
#include <cmath>

#include "machine/host/window/pc_font.h"

namespace vortel {

ScreenCells screenCells(const Console& console) {
    ScreenCells cells;
    for (int row = 1; row <= Console::ROWS; ++row) {
        for (int column = 1; column <= Console::COLUMNS; ++column) {
            cells[cellIndex(row, column)] = console.cell(row, column);
        }
    }
    return cells;
}

// Counts the whole half-periods passed; an even count means on. At 0.3 s the blink count is
// floor(1.3) = 1, off, and the cursor count is floor(2.6) = 2, on.
BlinkPhases blinkPhasesAt(double seconds) {
    auto on = [seconds](double half) {
        return static_cast<long long>(std::floor(seconds / half)) % 2 == 0;
    };
    return BlinkPhases{on(BLINK_HALF_SECONDS), on(CURSOR_HALF_SECONDS)};
}

std::optional<double> nextPhaseFlip(double seconds, bool cellsBlink, bool cursorShown) {
    // Without the margin, rounding could wake the caller just before the flip, still in the old
    // phase.
    constexpr double FLIP_MARGIN_SECONDS = 1e-6;
    auto flipAfter = [seconds](double half) {
        return (std::floor(seconds / half) + 1) * half + FLIP_MARGIN_SECONDS;
    };
    std::optional<double> next;
    if (cellsBlink) {
        next = flipAfter(BLINK_HALF_SECONDS);
    }
    if (cursorShown) {
        const double flip = flipAfter(CURSOR_HALF_SECONDS);
        next = next ? std::min(*next, flip) : flip;
    }
    return next;
}

bool blinkChangesCell(const Cell& cell) {
    if (!cell.blink || cell.foreground == cell.background) {
        return false;
    }
    for (std::uint8_t bits : PC_FONT[cell.byte]) {
        if (bits != 0) {
            return true;
        }
    }
    return false;
}

void TextModePicture::drawCell(int row, int column, const Cell& cell, bool glyphsOn,
                               bool underline) {
    const Rgb foreground = PC_PALETTE[cell.foreground & 15];
    const Rgb background = PC_PALETTE[cell.background & 7];
    const Glyph& glyph = PC_FONT[cell.byte];
    const bool glyphShown = glyphsOn || !cell.blink;
    const bool ninthRepeats = repeatsEighthColumn(cell.byte);
    // Row 2, column 3 starts at 1 * 16 * 720 + 2 * 9 = pixel 11538.
    const int corner = (row - 1) * CELL_HEIGHT * PICTURE_WIDTH + (column - 1) * CELL_WIDTH;
    Rgb* line = &pixels_[static_cast<std::size_t>(corner)];
    for (int y = 0; y < CELL_HEIGHT; ++y, line += PICTURE_WIDTH) {
        // The underline spans all nine columns and replaces the glyph on these rows, even while a
        // blinking glyph is hidden.
        if (underline && y >= CURSOR_FIRST_ROW && y <= CURSOR_LAST_ROW) {
            for (int x = 0; x < CELL_WIDTH; ++x) {
                line[x] = foreground;
            }
            continue;
        }
        const unsigned bits = glyphShown ? glyph[static_cast<std::size_t>(y)] : 0U;
        for (int x = 0; x < 8; ++x) {
            line[x] = (bits & (0x80U >> x)) != 0 ? foreground : background;
        }
        // Bit 0 is the eighth column; bits is 0 for a hidden glyph, so the ninth turns to
        // background with the rest.
        line[8] = ninthRepeats && (bits & 1U) != 0 ? foreground : background;
    }
}

void TextModePicture::draw(const ScreenCells& cells, const TextCursor& cursor, BlinkPhases phases) {
    for (int row = 1; row <= Console::ROWS; ++row) {
        for (int column = 1; column <= Console::COLUMNS; ++column) {
            const bool underline =
                cursor.shown && phases.cursorOn && cursor.row == row && cursor.column == column;
            drawCell(row, column, cells[cellIndex(row, column)], phases.glyphsOn, underline);
        }
    }
}

}  // namespace vortel
