/*
 * Checks the board's lookups and edits, the direction table, the gremlin slots and the clamped
 * 16-bit sum, mostly one function at a time. Rows and columns count from 1, so 0 is off the board,
 * as is whatever lies past a row's own end. The board tests write their rows by hand, the slot
 * tests fill a bare GameState, and no frame is played.
 */
#include "board/board.h"

#include <gtest/gtest.h>

#include "support/sim_game.h"

namespace vortel {
namespace {

using test::SimGame;

TEST(CellAt, OutsideTheBoardIsNoGlyph) {
    SimGame g;
    g.setBoard({std::string(80, '#'), "short"});
    EXPECT_EQ(cellAt(g.game, 0, 1), std::nullopt);
    EXPECT_EQ(cellAt(g.game, 26, 1), std::nullopt);
    EXPECT_EQ(cellAt(g.game, 1, 81), std::nullopt);
    EXPECT_EQ(cellAt(g.game, 1, 0), std::nullopt);
    EXPECT_EQ(cellAt(g.game, 2, 6), std::nullopt);
    EXPECT_EQ(cellAt(g.game, 2, 5), Glyph{'t'});
    EXPECT_EQ(cellAt(g.game, 1, 80), Glyph{'#'});
}

TEST(SetCell, NeverChangesARowsLength) {
    SimGame g;
    g.setBoard({"abc"});
    // Column 4 is one past the end and column 0 before the start, so both writes are dropped.
    setCell(g.game, 1, 4, 'x');
    setCell(g.game, 1, 0, 'x');
    setCell(g.game, 1, 2, 'x');
    EXPECT_EQ(g.game.boardRows[1], "axc");
}

TEST(RowSlice, ShortAtTheEndEmptyBeyondAndOffTheBoard) {
    SimGame g;
    g.setBoard({"abcdef"});
    EXPECT_EQ(rowSlice(g.game, 1, 2, 3), "bcd");
    EXPECT_EQ(rowSlice(g.game, 1, 5, 3), "ef");
    EXPECT_EQ(rowSlice(g.game, 1, 7, 3), "");
    // The missing column 0 still counts towards the length: of columns 0, 1 and 2 just two exist.
    EXPECT_EQ(rowSlice(g.game, 1, 0, 3), "ab");
    EXPECT_EQ(rowSlice(g.game, 0, 2, 3), "");
    EXPECT_EQ(rowSlice(g.game, 26, 2, 3), "");
}

TEST(FindInRow, FirstColumnOrZero) {
    SimGame g;
    // The literal is split because a hex escape swallows each hex digit after it: "\x01c" would be
    // one character.
    g.setBoard(
        {"ab\x01"
         "c\x01"});
    EXPECT_EQ(findInRow(g.game, 1, PLAYER_GLYPH), 3);
    EXPECT_EQ(findInRow(g.game, 1, PLAYER_STRONG_GLYPH), 0);
    EXPECT_EQ(findInRow(g.game, 0, PLAYER_GLYPH), 0);
}

TEST(IsStraight, OddCodesOnly) {
    for (Direction d = 0; d <= 8; ++d) {
        EXPECT_EQ(isStraight(d), d == 1 || d == 3 || d == 5 || d == 7) << d;
    }
    // The test is oddness itself, also for the dead gremlin's code.
    EXPECT_TRUE(isStraight(DIR_DEAD));
    EXPECT_FALSE(isStraight(10));
}

TEST(Direction, StepsRunClockwiseFromUp) {
    const Step expected[] = {{0, 0}, {-1, 0}, {-1, 1}, {0, 1},   {1, 1},
                             {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {0, 0}};
    for (Direction d = 0; d <= 9; ++d) {
        EXPECT_EQ(directionStep(d).row, expected[d].row) << d;
        EXPECT_EQ(directionStep(d).column, expected[d].column) << d;
    }
}

// Fills slots 1 to count and leaves slot 0 alone, as slots count from 1.
GameState liveGremlins(int count) {
    GameState game;
    for (int i = 1; i <= count; ++i) {
        game.gremlinGlyph[static_cast<std::size_t>(i)] = GREMLIN_GLYPH;
    }
    game.gremlinCount = static_cast<std::int16_t>(count);
    game.gremlinsLeft = static_cast<std::int16_t>(count);
    return game;
}

TEST(GremlinSlots, FreedSlotsAreReusedBeforeTheTableGrows) {
    GameState game = liveGremlins(7);
    game.gremlinGlyph[3] = BLANK_GLYPH;
    EXPECT_EQ(allocateGremlinSlot(game), 3);
    game.gremlinGlyph[3] = GREMLIN_GLYPH;
    EXPECT_EQ(allocateGremlinSlot(game), 8);
    // The same slot 8 comes back: asking for a slot does not claim it, writing a glyph into it
    // does.
    EXPECT_EQ(spawnRedGremlin(game, 4, 5), 8);
    EXPECT_EQ(game.gremlinCount, 8);
    EXPECT_EQ(game.gremlinsLeft, 8);
    EXPECT_EQ(game.gremlinGlyph[8], RED_GREMLIN_GLYPH);
    EXPECT_EQ(game.gremlinRow[8], 4);
    EXPECT_EQ(game.gremlinCol[8], 5);
    EXPECT_EQ(game.gremlinDir[8], DIR_NONE);
}

TEST(GremlinSlots, TheFiftiethIsTheLastAndAFullTableBreedsNothing) {
    GameState game = liveGremlins(49);
    EXPECT_EQ(spawnRedGremlin(game, 4, 5), 50);
    EXPECT_EQ(game.gremlinCount, 50);
    EXPECT_EQ(game.gremlinsLeft, 50);
    // A full table still answers 50, so this result alone does not tell that a slot is free.
    EXPECT_EQ(allocateGremlinSlot(game), 50);
    EXPECT_EQ(spawnRedGremlin(game, 6, 7), 0);
    EXPECT_EQ(game.gremlinsLeft, 50);
    EXPECT_EQ(game.gremlinRow[50], 4);
}

TEST(AddClamped, SumsStopAtTheSixteenBitLimits) {
    std::int16_t v = 32000;
    addClamped(v, 800);
    EXPECT_EQ(v, 32767);
    v = -32000;
    addClamped(v, -800);
    EXPECT_EQ(v, -32768);
    v = 10;
    addClamped(v, -12);
    EXPECT_EQ(v, -2);
}

}  // namespace
}  // namespace vortel
