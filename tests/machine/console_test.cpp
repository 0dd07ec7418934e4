/*
 * Checks the text console of 25 rows and 80 columns: number formatting, cursor movement, wrapping
 * and scrolling, colours, argument limits and the key queue. The console tests write to a fresh
 * console and then read back its rows, cells and cursor, so they need no display. Rows and columns
 * count from 1. The key test goes through a whole Machine on a simulated platform, because keys
 * are typed there and polled from the machine.
 */
#include "machine/console.h"

#include <gtest/gtest.h>

#include <string>

#include "machine/errors.h"
#include "machine/keys.h"
#include "machine/machine.h"
#include "machine/sim/sim_platform.h"

namespace vortel {
namespace {

struct FreshConsole {
    Console console;

    // Columns count from 1 but the row's string from 0, hence the - 1. A length that runs past
    // column 80 yields a shorter string, so a comparison there fails rather than reading beyond
    // the row.
    std::string text(int row, int column, int length) const {
        return console.rowText(row).substr(static_cast<std::size_t>(column - 1),
                                           static_cast<std::size_t>(length));
    }
    // A failure is reported at these lines and not at the caller's, which is why the test with
    // several cases sets a SCOPED_TRACE in each.
    void expectCursor(int row, int column) const {
        EXPECT_EQ(console.cursorRow(), row);
        EXPECT_EQ(console.cursorColumn(), column);
    }
};

TEST(ConsolePicture, EveryRowOfTheTableOfPictures) {
    struct Case {
        const char* picture;
        double value;
        const char* written;
    };
    // The comma counts towards the width: "##,###" holds six characters and a minus sign takes one
    // of them. -9999 becomes "-9,999" and just fits; -12345 needs seven, so it is written in full
    // behind a "%" and pushes the rest of the picture to the right.
    const Case cases[] = {
        {"[ SCORE: ##,### ]", 10, "[ SCORE:     10 ]"},
        {"[ SCORE: ##,### ]", 0, "[ SCORE:      0 ]"},
        {"[ SCORE: ##,### ]", 1234, "[ SCORE:  1,234 ]"},
        {"[ SCORE: ##,### ]", 32767, "[ SCORE: 32,767 ]"},
        {"[ SCORE: ##,### ]", -50, "[ SCORE:    -50 ]"},
        {"[ SCORE: ##,### ]", -1234, "[ SCORE: -1,234 ]"},
        {"[ SCORE: ##,### ]", -12345, "[ SCORE: %-12,345 ]"},
        {"[##.###]", 0, "[ 0.000]"},
        {"[##.###]", 0.25, "[ 0.250]"},
        {"[##.###]", 0.05, "[ 0.050]"},
        {"[##.###]", 1.5, "[ 1.500]"},
        {"[##.###]", 12.5, "[12.500]"},
        {"[##.###]", -0.01, "[-0.010]"},
        {"[##.###]", 100, "[%100.000]"},
        // The delays the game really holds are singles, not exact decimals.
        {"[##.###]", static_cast<double>(0.05F), "[ 0.050]"},
        {"[##.###]", static_cast<double>(0.25F - 0.01F - 0.01F), "[ 0.230]"},
        // The field's edges: the widest values that fit, the first that do not.
        {"[ POWER: ##,### ]", -9999, "[ POWER: -9,999 ]"},
        {"[ POWER: ##,### ]", -10000, "[ POWER: %-10,000 ]"},
        {"[ POWER: ##,### ]", -32768, "[ POWER: %-32,768 ]"},
        {"[ BEST SCORE: ##,### ]", 999, "[ BEST SCORE:    999 ]"},
        // Rounding to the places, halves away from zero.
        {"##", 2.5, " 3"},
        {"##", -2.5, "-3"},
        {"#.#", 0.25, "0.3"},
        // Beyond the 63 bits of a signed integer: every digit still shown.
        {"##", 1e19, "%10000000000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture + std::string(" with ") + std::to_string(c.value));
        EXPECT_EQ(formatPicture(c.picture, c.value), c.written);
        FreshConsole s;
        s.console.placeCursor(3, 2);
        s.console.writePicture(c.picture, c.value);
        // The length comes from the expected text, not from the picture, since a number that does
        // not fit makes the result longer.
        EXPECT_EQ(s.text(3, 2, static_cast<int>(std::string(c.written).size())), c.written);
    }
}

TEST(ConsoleNumberItem, SignPlaceDigitsAndOneBlank) {
    EXPECT_EQ(numberItem(5), " 5 ");
    // A number that is not negative has a blank in the sign's place, and a blank follows every
    // number. "-12 " is four characters, so writing it at column 10 leaves the cursor at column
    // 14.
    EXPECT_EQ(numberItem(0), " 0 ");
    EXPECT_EQ(numberItem(-12), "-12 ");
    EXPECT_EQ(numberItem(1234), " 1234 ");
    EXPECT_EQ(numberItem(-32768), "-32768 ");
    FreshConsole s;
    s.console.placeCursor(4, 10);
    s.console.writeNumber(-12);
    EXPECT_EQ(s.text(4, 10, 4), "-12 ");
    s.expectCursor(4, 14);
}

TEST(ConsoleWrite, CursorLineFullStateAndScrolling) {
    {
        SCOPED_TRACE("80 characters on row 25 fill it and scroll nothing");
        FreshConsole s;
        s.console.placeCursor(1, 1);
        s.console.writeText("top");
        s.console.placeCursor(25, 1);
        s.console.writeText(std::string(80, 'x'));
        EXPECT_EQ(s.console.rowText(25), std::string(80, 'x'));
        EXPECT_EQ(s.text(1, 1, 3), "top");
        // Filling column 80 reports the cursor at the start of the next line, here row 24 because
        // row 25 lies outside the scrolling window. The scroll itself waits for the next
        // character, so "top" is still on row 1.
        s.expectCursor(24, 1);
    }
    {
        SCOPED_TRACE("a text without room at column 79 breaks the line first");
        FreshConsole s;
        s.console.placeCursor(5, 79);
        // Three characters from column 79 would need column 81, so the whole text moves to row 6
        // and columns 79 and 80 stay blank.
        s.console.writeText("(*)");
        EXPECT_EQ(s.text(5, 79, 2), "  ");
        EXPECT_EQ(s.text(6, 1, 3), "(*)");
        s.expectCursor(6, 4);
    }
    {
        SCOPED_TRACE("a text that is too long even for a whole row wraps by characters");
        FreshConsole s;
        s.console.placeCursor(2, 1);
        s.console.writeText(std::string(85, 'y'));
        EXPECT_EQ(s.console.rowText(2), std::string(80, 'y'));
        EXPECT_EQ(s.text(3, 1, 6), "yyyyy ");
    }
    {
        SCOPED_TRACE("line-full state: the next character goes to the next row");
        FreshConsole s;
        s.console.placeCursor(7, 80);
        s.console.writeText("a");
        s.expectCursor(8, 1);
        s.console.writeText("");  // an empty text breaks no line
        s.expectCursor(8, 1);
        s.console.writeText("b");
        EXPECT_EQ(s.text(7, 80, 1), "a");
        EXPECT_EQ(s.text(8, 1, 1), "b");
    }
    for (int row : {24, 25}) {
        SCOPED_TRACE("line-full on row " + std::to_string(row) + ": rows 1 to 24 scroll first");
        FreshConsole s;
        s.console.placeCursor(1, 1);
        s.console.writeText("first");
        s.console.placeCursor(2, 1);
        s.console.writeText("second");
        s.console.placeCursor(25, 1);
        s.console.writeText("status");
        // The colours change only after the three texts are written, so the blank cell checked on
        // row 24 can have 14 on 1 only if the scroll filled the new row with the current colours.
        s.console.setColour(14, 1);
        s.console.placeCursor(row, 80);
        s.console.writeText("z");
        s.expectCursor(24, 1);
        EXPECT_EQ(s.text(1, 1, 6), "first ");
        // This character carries out the scroll that "z" left pending: row 2 moves to row 1, and
        // "w" lands on row 24 whether the line was filled on row 24 or on row 25.
        s.console.writeText("w");
        EXPECT_EQ(s.text(1, 1, 6), "second");
        EXPECT_EQ(s.text(24, 1, 2), "w ");
        EXPECT_EQ(s.console.cell(24, 2), (Cell{' ', 14, 1, false})) << "new row in current colours";
        EXPECT_EQ(s.text(25, 1, 6), "status");
        s.expectCursor(24, 2);
    }
    {
        SCOPED_TRACE("writeLine from row 25 scrolls the window and lands on row 24");
        FreshConsole s;
        s.console.placeCursor(25, 1);
        s.console.writeLine("keep");
        s.expectCursor(24, 1);
        EXPECT_EQ(s.text(25, 1, 4), "keep");
    }
}

TEST(ConsoleColours, AttributesOfCellsAndClear) {
    FreshConsole s;
    s.console.setColour(30, 9);  // blinking yellow on blue (background modulo 8)
    s.console.placeCursor(3, 3);
    s.console.writeText("A");
    // The foreground 30 is 16 + 14: the 16 turns on blinking and 14 is the colour. The background
    // 9 becomes 9 - 8 = 1.
    EXPECT_EQ(s.console.cell(3, 3), (Cell{'A', 14, 1, true}));
    s.console.setColour(7, 4);
    s.console.clearScreen();
    // Clearing fills row 25 as well, which scrolling leaves alone, and it does so in the colours
    // set just before.
    for (int row : {1, 13, 25}) {
        EXPECT_EQ(s.console.rowText(row), std::string(80, ' '));
        EXPECT_EQ(s.console.cell(row, 80), (Cell{' ', 7, 4, false}));
    }
    s.expectCursor(1, 1);
}

TEST(ConsoleErrors, ArgumentsOutOfRangeAreIllegalFunctionCalls) {
    FreshConsole s;
    // True only for a RuntimeError with this very code. A call that returns normally, or one that
    // throws another code, gives false; an exception of another type leaves the lambda and fails
    // the test.
    auto illegal = [](auto call) {
        try {
            call();
        } catch (const RuntimeError& e) {
            return e.code() == ErrorCode::IllegalFunctionCall;
        }
        return false;
    };
    EXPECT_TRUE(illegal([&] { s.console.placeCursor(0, 1); }));
    EXPECT_TRUE(illegal([&] { s.console.placeCursor(26, 1); }));
    EXPECT_TRUE(illegal([&] { s.console.placeCursor(1, 81); }));
    EXPECT_TRUE(illegal([&] { s.console.placeCursor(1, 0); }));
    EXPECT_TRUE(illegal([&] { s.console.setColour(32, 0); }));
    EXPECT_TRUE(illegal([&] { s.console.setColour(7, 16); }));
    EXPECT_TRUE(illegal([&] { s.console.setColour(-1, 0); }));
    // The upper limits themselves are accepted: row 25, column 80, foreground 31 and background
    // 15.
    s.console.placeCursor(25, 80);
    s.console.setColour(31, 15);
    s.expectCursor(25, 80);
}

TEST(ConsoleKeys, PollShowsTheScreenAndReturnsKeysInOrder) {
    SimPlatform sim;
    Machine machine(sim);
    EXPECT_EQ(machine.pollKey(), "");
    sim.typeKeys("a\r");
    sim.typeKey(extendedKey(ScanCode::Up));
    EXPECT_EQ(machine.pollKey(), "a");
    EXPECT_EQ(machine.pollKey(), "\r");
    // An extended key arrives as two characters, a zero and the scan code. The length 2 is needed
    // because a string built from the literal alone would end at the zero.
    EXPECT_EQ(machine.pollKey(), std::string("\0\x48", 2));
    EXPECT_EQ(machine.pollKey(), "");
}

}  // namespace
}  // namespace vortel
