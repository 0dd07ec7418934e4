// The console as the PC's colour text mode showed it: 80x25 cells of 9x16
// pixels, the 8x16 font, the 16-colour palette, blinking foregrounds and the
// underline cursor. A pure function of the cells, so the window shows it and
// the tests check it without a window.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "machine/console.h"
#include "machine/host/shown_cells.h"

namespace vortel {

// A pixel as 0xRRGGBB (the top byte is zero).
using Rgb = std::uint32_t;

// The text mode's colours: components 0x00, 0x55, 0xAA and 0xFF, with
// colour 6 brown rather than dark yellow.
constexpr std::array<Rgb, 16> PC_PALETTE = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

constexpr int CELL_WIDTH = 9;
constexpr int CELL_HEIGHT = 16;
constexpr int PICTURE_WIDTH = Console::COLUMNS * CELL_WIDTH;  // 720
constexpr int PICTURE_HEIGHT = Console::ROWS * CELL_HEIGHT;   // 400
// The largest whole scale of the picture that fits `width` x `height`.
constexpr int wholeScale(int width, int height) {
    return std::min(width / PICTURE_WIDTH, height / PICTURE_HEIGHT);
}
// The cursor is an underline on these pixel rows of its cell.
constexpr int CURSOR_FIRST_ROW = 13;
constexpr int CURSOR_LAST_ROW = 14;
// A blinking glyph shows for 16 frames of the 70 Hz screen, then hides for
// 16; the cursor shows for 8 and hides for 8.
constexpr double FRAME_SECONDS = 1.0 / 70.0;
constexpr double BLINK_HALF_SECONDS = 16 * FRAME_SECONDS;
constexpr double CURSOR_HALF_SECONDS = 8 * FRAME_SECONDS;

// Whether a byte's ninth pixel column repeats its eighth (the line-drawing
// glyphs, so that horizontal lines join) rather than staying background.
constexpr bool repeatsEighthColumn(std::uint8_t byte) {
    return byte >= 0xC0 && byte <= 0xDF;
}

// The console's 2000 cells as they stand.
ScreenCells screenCells(const Console& console);

struct TextCursor {
    int row = 1;     // 1..25
    int column = 1;  // 1..80
    bool shown = false;
    bool operator==(const TextCursor&) const = default;
};

// Where the two timers stand: true while blinking glyphs show, true while
// the cursor shows.
struct BlinkPhases {
    bool glyphsOn = true;
    bool cursorOn = true;
    bool operator==(const BlinkPhases&) const = default;
};
// The phases at `seconds` on a clock that started them both on.
BlinkPhases blinkPhasesAt(double seconds);
// When the picture next changes by itself after `seconds` (a shade past the
// flip, so that the clock has passed it): at the blink's next flip while a
// cell blinks, at the cursor's while it shows; none while neither does.
std::optional<double> nextPhaseFlip(double seconds, bool cellsBlink, bool cursorShown);

class TextModePicture {
  public:
    TextModePicture() : pixels_(PICTURE_WIDTH * PICTURE_HEIGHT, PC_PALETTE[0]) {}

    Rgb at(int x, int y) const {
        const int index = y * PICTURE_WIDTH + x;
        return pixels_[static_cast<std::size_t>(index)];
    }
    const Rgb* data() const { return pixels_.data(); }
    // Bytes from one pixel row to the next.
    static constexpr int PITCH = PICTURE_WIDTH * static_cast<int>(sizeof(Rgb));

    // Draws one cell (row 1..25, column 1..80): its glyph unless it blinks in
    // the off phase, and the underline when `underline`.
    void drawCell(int row, int column, const Cell& cell, bool glyphsOn, bool underline);
    // Draws the whole screen.
    void draw(const ScreenCells& cells, const TextCursor& cursor, BlinkPhases phases);

  private:
    std::vector<Rgb> pixels_;
};

// Whether a cell looks different in the two phases of the blink: it blinks
// and has a visible glyph.
bool blinkChangesCell(const Cell& cell);

}  // namespace vortel
