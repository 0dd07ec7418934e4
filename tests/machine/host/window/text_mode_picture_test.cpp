/*
 * Draws single cells into a TextModePicture and compares the pixels with ones worked out here from
 * the font's bitmap and colours written as numbers. A CellCase holds a cell and its expected look;
 * expectedCell turns it into pixels, cellPixels cuts the same cell out of the drawn picture, and
 * art makes both into text for the comparison. Later tests check the clock behind the blinking,
 * which draw receives as a pair of phases, and the step from a Console to the cells that draw
 * takes. Rows and columns count from 1, pixels from 0.
 */
#include "machine/host/window/text_mode_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/host/window/pc_font.h"

namespace vortel {
namespace {

// The font has eight columns but a cell has nine: the ninth is either plain background or a copy
// of the eighth.
enum class Ninth { Background, Eighth };

// The colours stand here as RGB numbers, not as palette look-ups, so a wrong palette entry fails
// the test too.
struct CellCase {
    const char* name;
    Cell cell;
    Ninth ninth;
    Rgb foreground;  // the palette's colours, written out
    Rgb background;
};

// The 9x16 pixels a cell should have: the font's bitmap in the two colours,
// the ninth column as the case says; the glyph left out when `hidden`.
std::vector<Rgb> expectedCell(const CellCase& c, bool hidden, bool underline) {
    std::vector<Rgb> pixels;
    const Glyph& glyph = PC_FONT[c.cell.byte];
    for (int y = 0; y < CELL_HEIGHT; ++y) {
        const unsigned bits = hidden ? 0U : glyph[static_cast<std::size_t>(y)];
        for (int x = 0; x < CELL_WIDTH; ++x) {
            // Column 0 tests bit 0x80 and column 7 bit 0x01. Column 8 tests 0x01 again when it
            // copies the eighth, or no bit at all, which leaves it background.
            const unsigned bit = x < 8 ? 0x80U >> x : (c.ninth == Ninth::Eighth ? 1U : 0U);
            // The underline ignores the glyph's bits, so it crosses all nine columns and shows
            // even when the glyph is hidden.
            const bool set = (bits & bit) != 0 || (underline && (y == 13 || y == 14));
            pixels.push_back(set ? c.foreground : c.background);
        }
    }
    return pixels;
}

// A cell's pixels as 16 lines of 9 characters: # foreground, . background,
// ? any other colour; so a failure shows the shapes side by side.
std::string art(const std::vector<Rgb>& pixels, Rgb foreground, Rgb background) {
    std::string text;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Foreground is tested first, so a case with two equal colours would come out as all # and
        // prove nothing about the shape.
        text += pixels[i] == foreground ? '#' : pixels[i] == background ? '.' : '?';
        if (i % CELL_WIDTH == CELL_WIDTH - 1) {
            text += '\n';
        }
    }
    return text;
}

// Reads one cell line by line, the order expectedCell builds in. Cell (12, 40) starts at x = 39 *
// 9 = 351 and y = 11 * 16 = 176.
std::vector<Rgb> cellPixels(const TextModePicture& picture, int row, int column) {
    std::vector<Rgb> pixels;
    for (int y = 0; y < CELL_HEIGHT; ++y) {
        for (int x = 0; x < CELL_WIDTH; ++x) {
            pixels.push_back(
                picture.at((column - 1) * CELL_WIDTH + x, (row - 1) * CELL_HEIGHT + y));
        }
    }
    return pixels;
}

// Every pixel outside the cell at (row, column) is black.
void expectOnlyCellDrawn(const TextModePicture& picture, int row, int column) {
    // Wrong pixels are counted and checked once, so a bad picture gives one message and not one
    // for each pixel.
    int wrong = 0;
    for (int y = 0; y < PICTURE_HEIGHT; ++y) {
        for (int x = 0; x < PICTURE_WIDTH; ++x) {
            // Whole-number division finds the cell a pixel lies in: x from 351 to 359 gives 39,
            // which is column 40.
            const bool inside = x / CELL_WIDTH == column - 1 && y / CELL_HEIGHT == row - 1;
            wrong += static_cast<int>(!inside && picture.at(x, y) != 0x000000);
        }
    }
    EXPECT_EQ(wrong, 0) << "pixels drawn outside the cell";
}

Cell cellOf(std::uint8_t byte, std::uint8_t foreground, std::uint8_t background,
            bool blink = false) {
    return Cell{byte, foreground, background, blink};
}

// VGA text mode copies the eighth column only for codes 0xC0 to 0xDF, so that lines and blocks
// join. Hence 0xCD, 0xC4 and 0xDB are Eighth, while 0xBA and 0xB0, just below that range, are
// Background.
const CellCase CASES[] = {
    {"double wall 0xBA, blue on black", cellOf(0xBA, BLUE, BLACK), Ninth::Background, 0x0000AA,
     0x000000},
    {"double line 0xCD joins", cellOf(0xCD, LIGHT_GREY, BLACK), Ninth::Eighth, 0xAAAAAA, 0x000000},
    {"single line 0xC4 joins", cellOf(0xC4, WHITE, BLUE), Ninth::Eighth, 0xFFFFFF, 0x0000AA},
    {"full block 0xDB is nine wide", cellOf(0xDB, YELLOW, BLACK), Ninth::Eighth, 0xFFFF55,
     0x000000},
    {"letter A", cellOf('A', LIGHT_GREEN, BLACK), Ninth::Background, 0x55FF55, 0x000000},
    {"face 0x01, white on red", cellOf(0x01, WHITE, RED), Ninth::Background, 0xFFFFFF, 0xAA0000},
    {"shade 0xB0 in brown", cellOf(0xB0, BROWN, BLACK), Ninth::Background, 0xAA5500, 0x000000},
    {"dot 0xF9, yellow on grey", cellOf(0xF9, YELLOW, LIGHT_GREY), Ninth::Background, 0xFFFF55,
     0xAAAAAA},
    {"sun 0x0F, light red on magenta", cellOf(0x0F, LIGHT_RED, MAGENTA), Ninth::Background,
     0xFF5555, 0xAA00AA},
};

TEST(TextModePicture, CellsAsTheFontAndPaletteDrawThem) {
    for (const CellCase& c : CASES) {
        SCOPED_TRACE(c.name);
        // The first cell, one in the middle and the last: a slip by one in row or column shows at
        // the corners.
        for (auto [row, column] : {std::pair{1, 1}, {12, 40}, {25, 80}}) {
            ScreenCells cells;
            cells.fill(Cell{});
            cells[cellIndex(row, column)] = c.cell;
            TextModePicture picture;
            picture.draw(cells, TextCursor{}, BlinkPhases{});
            EXPECT_EQ(art(cellPixels(picture, row, column), c.foreground, c.background),
                      art(expectedCell(c, false, false), c.foreground, c.background))
                << "row " << row << ", column " << column;
            if (c.background == 0x000000) {
                expectOnlyCellDrawn(picture, row, column);
            }
        }
    }
}

TEST(TextModePicture, HorizontalLinesJoinAcrossCells) {
    // Rows 5 and 7 of the double line are solid over all nine columns; the
    // letter beside it leaves its ninth column black.
    ScreenCells cells;
    // Default cells draw as black, so the pixels checked below come from the two line cells alone.
    cells.fill(Cell{});
    cells[cellIndex(3, 10)] = cellOf(0xCD, LIGHT_GREY, BLACK);
    cells[cellIndex(3, 11)] = cellOf(0xCD, LIGHT_GREY, BLACK);
    TextModePicture picture;
    picture.draw(cells, TextCursor{}, BlinkPhases{});
    // Runs from x = 81 to 98, both cells in full. The joins are x = 89 and 98, the ninth columns,
    // which the font itself has no bits for.
    for (int x = 9 * CELL_WIDTH; x < 11 * CELL_WIDTH; ++x) {
        EXPECT_EQ(picture.at(x, 2 * CELL_HEIGHT + 5), 0xAAAAAA) << x;
        EXPECT_EQ(picture.at(x, 2 * CELL_HEIGHT + 6), 0x000000) << x;
        EXPECT_EQ(picture.at(x, 2 * CELL_HEIGHT + 7), 0xAAAAAA) << x;
    }
}

TEST(TextModePicture, BlinkingGlyphHidesInTheOffPhaseOverItsBackground) {
    // The two faces differ only in the blink flag and sit side by side, so the off phase must hide
    // one and leave its neighbour alone.
    const CellCase c{"blinking face", cellOf(0x02, YELLOW, BLUE, true), Ninth::Background, 0xFFFF55,
                     0x0000AA};
    const CellCase steady{"steady face", cellOf(0x02, YELLOW, BLUE, false), Ninth::Background,
                          0xFFFF55, 0x0000AA};
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "on phase" : "off phase");
        ScreenCells cells;
        cells.fill(Cell{});
        cells[cellIndex(7, 7)] = c.cell;
        cells[cellIndex(7, 8)] = steady.cell;
        TextModePicture picture;
        // Only the glyph phase changes between the runs; the cursor's phase stays on, and the
        // default cursor is not shown.
        picture.draw(cells, TextCursor{}, BlinkPhases{on, true});
        EXPECT_EQ(art(cellPixels(picture, 7, 7), c.foreground, c.background),
                  art(expectedCell(c, !on, false), c.foreground, c.background));
        EXPECT_EQ(art(cellPixels(picture, 7, 8), c.foreground, c.background),
                  art(expectedCell(steady, false, false), c.foreground, c.background));
    }
}

TEST(TextModePicture, CursorIsAnUnderlineInTheCellsForeground) {
    const CellCase c{"A under the cursor", cellOf('A', LIGHT_RED, GREEN), Ninth::Background,
                     0xFF5555, 0x00AA00};
    const CellCase hidden{"blinking A, off", cellOf('A', LIGHT_RED, GREEN, true), Ninth::Background,
                          0xFF5555, 0x00AA00};
    // The underline is due only when the cursor is visible, on this very cell and in its on phase;
    // the middle three cases each break one of these. The last has the glyph off and the cursor
    // on, which leaves a bare underline on the green.
    const struct {
        const char* name;
        const CellCase& cell;
        TextCursor cursor;
        BlinkPhases phases;
        bool underline;
        bool glyphHidden;
    } cursorCases[] = {
        {"shown, on phase", c, {5, 20, true}, {true, true}, true, false},
        {"shown, off phase", c, {5, 20, true}, {true, false}, false, false},
        {"hidden", c, {5, 20, false}, {true, true}, false, false},
        {"elsewhere", c, {5, 21, true}, {true, true}, false, false},
        {"over a blinking glyph in its off phase",
         hidden,
         {5, 20, true},
         {false, true},
         true,
         true},
    };
    for (const auto& k : cursorCases) {
        SCOPED_TRACE(k.name);
        ScreenCells cells;
        cells.fill(Cell{});
        cells[cellIndex(5, 20)] = k.cell.cell;
        TextModePicture picture;
        picture.draw(cells, k.cursor, k.phases);
        const Rgb fg = k.cell.foreground;
        const Rgb bg = k.cell.background;
        EXPECT_EQ(art(cellPixels(picture, 5, 20), fg, bg),
                  art(expectedCell(k.cell, k.glyphHidden, k.underline), fg, bg));
    }
}

TEST(TextModePicture, PhasesFlipAtSixteenAndEightFramesOfSeventyHertz) {
    const double frame = 1.0 / 70;
    // A microsecond to either side keeps each time clear of the flip itself, where rounding would
    // decide the phase.
    const double eps = 1e-6;
    // Glyphs flip every 16 frames and the cursor every 8, so the pair repeats after 32. The last
    // case is 20 frames into a later cycle: past 16, so glyphs are off, and between 16 and 24, so
    // the cursor is on again.
    const struct {
        double at;
        BlinkPhases phases;
    } cases[] = {
        {0, {true, true}},
        {8 * frame - eps, {true, true}},
        {8 * frame + eps, {true, false}},
        {16 * frame - eps, {true, false}},
        {16 * frame + eps, {false, true}},
        {24 * frame + eps, {false, false}},
        {32 * frame + eps, {true, true}},
        {1000 * 32 * frame + 20 * frame, {false, true}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(blinkPhasesAt(c.at), c.phases) << c.at << " s";
    }
}

TEST(TextModePicture, TheNextFlipIsTheSoonerOfTheBlinksAndTheCursors) {
    // With no blinking glyph and no cursor there is nothing to wait for, and the result is empty.
    EXPECT_FALSE(nextPhaseFlip(1.0, false, false));
    // Just past each flip, at whatever time the wait starts.
    const double blink = *nextPhaseFlip(0.0, true, false);
    // The time must lie past the flip, not on it, so that whoever wakes then already reads the new
    // phase.
    EXPECT_GT(blink, BLINK_HALF_SECONDS);
    EXPECT_LT(blink, BLINK_HALF_SECONDS + 1e-3);
    EXPECT_NE(blinkPhasesAt(blink).glyphsOn, blinkPhasesAt(0.0).glyphsOn);
    // Asked again from just past the first flip, it must give the second, counted on the same
    // clock and not from the moment of asking.
    EXPECT_GT(*nextPhaseFlip(blink, true, false), 2 * BLINK_HALF_SECONDS);
    const double cursor = *nextPhaseFlip(0.0, false, true);
    EXPECT_GT(cursor, CURSOR_HALF_SECONDS);
    EXPECT_LT(cursor, CURSOR_HALF_SECONDS + 1e-3);
    // The cursor's half period is the shorter, 8 frames against 16, so from time 0 its flip comes
    // first.
    EXPECT_EQ(*nextPhaseFlip(0.0, true, true), cursor);
}

TEST(TextModePicture, OnlyVisibleBlinkingGlyphsChangeWithThePhase) {
    EXPECT_TRUE(blinkChangesCell(cellOf('A', YELLOW, BLACK, true)));
    EXPECT_FALSE(blinkChangesCell(cellOf('A', YELLOW, BLACK, false)));
    // A space has no foreground pixels to hide, and blue on blue hides nothing that could be seen,
    // so neither needs redrawing at a flip.
    EXPECT_FALSE(blinkChangesCell(cellOf(' ', YELLOW, BLACK, true)));
    EXPECT_FALSE(blinkChangesCell(cellOf('A', BLUE, BLUE, true)));
}

TEST(TextModePicture, ScreenCellsAreTheConsolesRowByRow) {
    Console console;
    console.setColour(YELLOW + BLINKING, LIGHT_BLUE);  // taken as blue
    // Two characters from column 79 fill the row's last two places, the very end of the screen.
    console.placeCursor(25, 79);
    console.writeText("\x02Z");
    const ScreenCells cells = screenCells(console);
    // The console takes blinking as part of the foreground number; the cell keeps it as a flag of
    // its own beside plain yellow.
    EXPECT_EQ(cells[cellIndex(25, 79)], cellOf(0x02, YELLOW, BLUE, true));
    EXPECT_EQ(cells[cellIndex(25, 80)], cellOf('Z', YELLOW, BLUE, true));
    // Pins the layout without cellIndex: 24 full rows of 80, then 78 more, is 1998.
    EXPECT_EQ(cells[1998], cells[cellIndex(25, 79)]);
    EXPECT_EQ(cells[cellIndex(1, 1)], cellOf(' ', LIGHT_GREY, BLACK));
}

}  // namespace
}  // namespace vortel
