/*
 * Draws the status line into a simulated console and reads back the characters and colours of the
 * screen. A board row goes in first and the score and power fields land on top of it, so the
 * expected text is the same row with two pieces replaced. The second test draws twice on one
 * console to show that a frame leaves nothing of the one before.
 */
#include "board/status_line.h"

#include <gtest/gtest.h>

#include "support/sim_game.h"

namespace vortel {
namespace {

using test::SimGame;

// Row 1 of a maze: a double line with corners.
std::string topRow() {
    return "\xC9" + std::string(78, '\xCD') + "\xBB";
}

TEST(StatusLine, BoardRowWithScoreAndPowerFields) {
    SimGame g;
    g.setBoard({topRow()});
    g.game.score = 10;
    g.game.power = 49;
    drawStatusLine(g.game, g.machine);

    // Offsets 9 and 54 are columns 10 and 55; both texts are 17 long, so the row stays 80 wide.
    const std::string expected =
        topRow().replace(9, 17, "[ SCORE:     10 ]").replace(54, 17, "[ POWER:     49 ]");
    EXPECT_EQ(g.screenRow(1), expected);
    for (int column = 1; column <= 80; ++column) {
        const bool field = (column >= 10 && column <= 26) || (column >= 55 && column <= 71);
        const Cell& cell = g.machine.console.cell(1, column);
        EXPECT_EQ(cell.foreground, field ? 14 : 7) << column;
        EXPECT_EQ(cell.background, 0) << column;
    }
    EXPECT_EQ(g.screenRow(2), std::string(80, ' ')) << "nothing breaks onto row 2";
}

TEST(StatusLine, EachFrameWipesTheLastFramesFields) {
    // A score that overflows its field reaches column 27; the next frame's
    // board row covers it again.
    SimGame g;
    g.setBoard({topRow()});
    g.game.score = -12345;
    g.game.power = -32768;
    drawStatusLine(g.game, g.machine);
    // The percent sign and minus make 19 characters, two more than the field.
    EXPECT_EQ(g.screenRow(1).substr(9, 19), "[ SCORE: %-12,345 ]");
    EXPECT_EQ(g.screenRow(1).substr(54, 19), "[ POWER: %-32,768 ]");

    g.game.score = 1234;
    g.game.power = 32767;
    drawStatusLine(g.game, g.machine);
    EXPECT_EQ(g.screenRow(1).substr(9, 18), "[ SCORE:  1,234 ]\xCD");
    EXPECT_EQ(g.screenRow(1).substr(54, 18), "[ POWER: 32,767 ]\xCD");
    EXPECT_EQ(g.machine.console.cell(1, 27).foreground, 7);
}

}  // namespace
}  // namespace vortel
