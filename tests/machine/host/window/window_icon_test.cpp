/*
 * Checks the window icon pixel by pixel against the font's glyph 0x02. The test finds the box
 * round the glyph's lit pixels, works out the scale and margins that box should get, then compares
 * each scaled block and finally the total of white pixels.
 */
#include "machine/host/window/window_icon.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "machine/host/window/pc_font.h"

namespace vortel {
namespace {

constexpr Rgb WHITE_PIXEL = PC_PALETTE[15];
constexpr Rgb BLUE_PIXEL = PC_PALETTE[1];

Rgb iconAt(int x, int y) {
    // The icon is one flat array, stored row by row.
    return WINDOW_ICON[static_cast<std::size_t>(y * WINDOW_ICON_SIZE + x)];
}

// The face the player steers, white on blue, as large as it fits: every
// block of the scaled glyph shows that glyph's pixel, and nothing else is
// white.
TEST(WindowIcon, IsTheFontsFaceScaledWholeAndCentredOnBlue) {
    const Glyph& face = PC_FONT[0x02];
    // The bounds start inside out, so the first lit pixel sets all four.
    int top = 16, bottom = -1, left = 8, right = -1;
    for (int r = 0; r < 16; ++r) {
        for (int c = 0; c < 8; ++c) {
            if ((face[static_cast<std::size_t>(r)] & (0x80U >> c)) != 0) {
                top = std::min(top, r), bottom = std::max(bottom, r);
                left = std::min(left, c), right = std::max(right, c);
            }
        }
    }
    const int rows = bottom - top + 1, columns = right - left + 1;
    // The longer side limits the scale, and the division rounds down, so the glyph fits both ways
    // at a whole scale.
    const int scale = WINDOW_ICON_SIZE / std::max(rows, columns);
    ASSERT_GE(scale, 2);
    // An odd pixel left over goes to the right or the bottom.
    const int x0 = (WINDOW_ICON_SIZE - columns * scale) / 2;
    const int y0 = (WINDOW_ICON_SIZE - rows * scale) / 2;
    int white = 0;
    for (int y = 0; y < WINDOW_ICON_SIZE; ++y) {
        for (int x = 0; x < WINDOW_ICON_SIZE; ++x) {
            const Rgb pixel = iconAt(x, y);
            ASSERT_TRUE(pixel == WHITE_PIXEL || pixel == BLUE_PIXEL) << x << "," << y;
            white += pixel == WHITE_PIXEL ? 1 : 0;
        }
    }
    int expectedWhite = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const bool lit = (face[static_cast<std::size_t>(top + r)] & (0x80U >> (left + c))) != 0;
            // At scale 3, say, a lit pixel accounts for 9 white ones. Equal totals at the end rule
            // out white in the margins, which the block loop doesn't visit.
            expectedWhite += lit ? scale * scale : 0;
            for (int dy = 0; dy < scale; ++dy) {
                for (int dx = 0; dx < scale; ++dx) {
                    ASSERT_EQ(iconAt(x0 + c * scale + dx, y0 + r * scale + dy),
                              lit ? WHITE_PIXEL : BLUE_PIXEL)
                        << "glyph row " << top + r << ", column " << left + c;
                }
            }
        }
    }
    EXPECT_EQ(white, expectedWhite);
}

}  // namespace
}  // namespace vortel
