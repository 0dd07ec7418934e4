/*
 * Tests how setUpGame prepares a game from the state the last one left, and how randomEmptyCell
 * picks a free cell. SetUpField supplies a fixed maze with the sound off; its tests set some
 * fields, call setUpGame and compare game state, board and console. Placement is predicted by
 * searchedCells, which repeats the search on a probe game from a known generator state. The final
 * test checks that search against ReferenceDraws, which does the generator's arithmetic without
 * using RandomSource. The predictions hold because the simulated clock, whose seconds reseed the
 * generator, is under the tests' control.
 */
#include "flow/game_setup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/board.h"
#include "support/hand_made_data.h"
#include "support/sim_game.h"

namespace vortel {
namespace {

using test::SimGame;
using CellPos = std::pair<int, int>;

constexpr const char* TOP = "VORTEL.TOP";

// Figures stay out of the two outermost rows and columns on every side of the 25 by 80 board.
bool inSearchArea(int row, int column) {
    return row >= 3 && row <= 23 && column >= 3 && column <= 78;
}

// The single star box of a five-gremlin game, drawn on the screen only.
bool underFirstStarBox(int row, int column) {
    return row == 13 && column >= 39 && column <= 41;
}

// A game whose maze is the hand-made one, between two games of a run.
struct SetUpField : SimGame {
    SetUpField() {
        setMaze(test::handMadeMaze());
        // Keeps the placement tones out of tests that are not about sound; the tone test switches
        // it on again.
        game.soundOn = 0;
    }

    // A cell that cellAt has no value for reads as 0.
    Glyph board(int row, int column) const { return cellAt(game, row, column).value_or(0); }
    // Reads mazeRows directly: rows count from 1, and columns are shifted to string offsets. There
    // is no check for a short row, so the maze must be full width where this is used.
    Glyph maze(int row, int column) const {
        return static_cast<Glyph>(
            game.mazeRows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column - 1)]);
    }

    // Lists the cells row by row, which is not the order in which they were placed. Tests that
    // need that order take it from searchedCells.
    std::vector<CellPos> cellsHolding(Glyph glyph) const {
        std::vector<CellPos> cells;
        for (int r = 1; r <= BOARD_ROWS; ++r) {
            for (int c = 1; c <= BOARD_COLUMNS; ++c) {
                if (board(r, c) == glyph) {
                    cells.emplace_back(r, c);
                }
            }
        }
        return cells;
    }
};

// The cells 100 dots and then the player get from a generator in `state`,
// searched on the maze as the earlier placements leave it.
std::vector<CellPos> searchedCells(const GameState& game, std::uint32_t state) {
    SimGame probe;
    // The search runs on a copy of the maze in a game of its own, so the caller's board and
    // generator stay as they are, and it makes no difference whether setUpGame has already filled
    // the caller's board.
    probe.game.boardRows = game.mazeRows;
    probe.machine.random.setState(state);
    std::vector<CellPos> cells;
    for (int i = 0; i < 101; ++i) {
        randomEmptyCell(probe.game, probe.machine);
        cells.emplace_back(probe.game.targetRow, probe.game.targetCol);
        // A found cell must stop being blank, or a later search could return it again. A dot also
        // does for the player's cell, since that is the last one searched.
        setCell(probe.game, probe.game.targetRow, probe.game.targetCol, DOT_GLYPH);
    }
    return cells;
}

TEST(SetUpGame, FirstGameOfARun) {
    SetUpField f;
    f.game.boardRows = f.game.mazeRows;
    setUpGame(f.game, f.machine);

    // With no points from an earlier game, one gremlin per 100 points would give none, so the
    // minimum of 5 applies.
    EXPECT_EQ(f.game.gremlinCount, 5);
    EXPECT_EQ(f.game.gremlinsLeft, 5);
    EXPECT_EQ(f.game.bestScore, 0);
    EXPECT_EQ(f.game.topScore, 0) << "no record file";
    EXPECT_EQ(f.game.power, 50);
    EXPECT_EQ(f.game.score, 10);
    EXPECT_EQ(f.game.prizesTaken, 1);
    EXPECT_EQ(f.game.ghostsLeft, 0);
    EXPECT_EQ(f.game.playerGlyph, PLAYER_WEAK_GLYPH);
    EXPECT_EQ(f.game.playerDir, DIR_NONE);
    EXPECT_EQ(f.screenRow(25).substr(1, 22), "[ BEST SCORE:      0 ]");
}

// The first three numbers are what the game before left behind, the other three what set-up must
// make of them.
struct CarryCase {
    const char* name;
    std::int16_t score, bestScore, power;
    std::int16_t gremlins, bestAfter, powerAfter;
};

// Printed as its name, in the list of tests and in a failure's report.
void PrintTo(const CarryCase& c, std::ostream* out) {
    *out << c.name;
}

class SetUpCarry : public ::testing::TestWithParam<CarryCase> {};

TEST_P(SetUpCarry, SizesTheGameFromTheScoreBeforeAndCarriesThePower) {
    const CarryCase& c = GetParam();
    SetUpField f;
    f.game.score = c.score;
    f.game.bestScore = c.bestScore;
    f.game.power = c.power;
    setUpGame(f.game, f.machine);
    EXPECT_EQ(f.game.gremlinCount, c.gremlins);
    EXPECT_EQ(f.game.gremlinsLeft, c.gremlins);
    // Counting glyphs on the board also shows that no two gremlins share a cell, which would leave
    // the count short.
    EXPECT_EQ(static_cast<int>(f.cellsHolding(GREMLIN_GLYPH).size()), c.gremlins);
    EXPECT_EQ(f.game.bestScore, c.bestAfter);
    EXPECT_EQ(f.game.power, c.powerAfter);
    EXPECT_EQ(f.game.score, 10);
    EXPECT_EQ(f.game.prizesTaken, 1);
}

// 2350 is 23.5 hundreds and goes up to 24, while 2450 is 24.5 and goes down to 24. 450 gives 4 and
// is lifted to 5; 4051 gives 41 and is cut to 40. For the power, -30 plus 50 is 20, and -50 plus
// 50 is 0, which is kept. -60 leaves -10, below zero, so 50 replaces it, and 32750 stops at 32767
// instead of 32800.
INSTANTIATE_TEST_SUITE_P(ScoresAndPowers, SetUpCarry,
                         ::testing::Values(
                             // One gremlin per 100 points, halves to the even neighbour, 5 to 40.
                             CarryCase{"Score2350", 2350, 0, 0, 24, 2350, 50},
                             CarryCase{"Score2450", 2450, 0, 0, 24, 2450, 50},
                             CarryCase{"Score550", 550, 0, 0, 6, 550, 50},
                             CarryCase{"Score650", 650, 0, 0, 6, 650, 50},
                             CarryCase{"Score750", 750, 0, 0, 8, 750, 50},
                             CarryCase{"Score450RoundsTo4", 450, 0, 0, 5, 450, 50},
                             CarryCase{"Score449", 449, 0, 0, 5, 449, 50},
                             CarryCase{"Score4049", 4049, 0, 0, 40, 4049, 50},
                             CarryCase{"Score4051", 4051, 0, 0, 40, 4051, 50},
                             CarryCase{"ScoreTop", 32767, 0, 0, 40, 32767, 50},
                             CarryCase{"NegativeScore", -1, 0, 0, 5, 0, 50},
                             CarryCase{"LowestScore", -32768, 0, 0, 5, 0, 50},
                             // The best score of the run only rises.
                             CarryCase{"BelowBest", 900, 1200, 0, 9, 1200, 50},
                             CarryCase{"EqualsBest", 1200, 1200, 0, 12, 1200, 50},
                             // The power of the game before, plus 50; a debt starts afresh at 50.
                             CarryCase{"PowerMinus30", 100, 0, -30, 5, 100, 20},
                             CarryCase{"PowerMinus50StaysZero", 100, 0, -50, 5, 100, 0},
                             CarryCase{"PowerMinus60", 100, 0, -60, 5, 100, 50},
                             CarryCase{"Power120", 100, 0, 120, 5, 100, 170},
                             CarryCase{"AceBonusCarried", 5200, 0, 700, 40, 5200, 750},
                             CarryCase{"LowestPower", 100, 0, -32768, 5, 100, 50},
                             CarryCase{"PowerStopsAtTheTop", 100, 0, 32750, 5, 100, 32767}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST(SetUpGame, ReadsTheRecordFirstSoABetterGameStillBeatsIt) {
    SetUpField f;
    f.sim.files[TOP] = "01-01-2000,00:00:00, 500 \r\n";
    f.game.score = 800;
    f.game.bestScore = 300;
    f.game.topScore = 300;
    setUpGame(f.game, f.machine);
    // The file's 500 replaces the 300 in memory, and the 800 just scored raises bestScore alone.
    // The best score therefore still exceeds the top score when the ready screen compares them.
    EXPECT_EQ(f.game.topScore, 500);
    EXPECT_EQ(f.game.bestScore, 800);
    EXPECT_EQ(f.screenRow(25).substr(1, 22), "[ BEST SCORE:    800 ]");
}

TEST(SetUpGame, ClearsTheLastGameAndKeepsWhatCarriesOver) {
    SetUpField f;
    // Leftovers of a game: logo rows on the board, a red gremlin in a high
    // slot, a dead one, ghosts, junk on the screen.
    f.game.boardRows.fill(std::string(80, '#'));
    f.game.gremlinGlyph[50] = RED_GREMLIN_GLYPH;
    f.game.gremlinRow[50] = 4;
    f.game.gremlinCol[50] = 4;
    f.game.gremlinDir[50] = DIR_LEFT;
    f.game.gremlinGlyph[7] = GREMLIN_GLYPH;
    f.game.gremlinDir[7] = DIR_DEAD;
    f.game.gremlinRow[0] = 9;
    f.game.ghostsLeft = 3;
    f.game.prizesTaken = 16;
    f.game.playerGlyph = PLAYER_STRONG_GLYPH;
    f.game.playerDir = DIR_DOWN;
    f.game.frameDelay = 0.31F;
    f.game.ghostCountdown = 4;
    f.game.keyText = "X";
    f.machine.console.setColour(12, 4);
    f.machine.console.writeText("junk");
    setUpGame(f.game, f.machine);

    for (std::size_t s = 0; s <= LAST_GREMLIN_SLOT; ++s) {
        // The score was left untouched, so the new game has the minimum of five gremlins, in slots
        // 1 to 5. Slot 0 and the slots from 6 up must be empty again, including 7 and 50, which
        // were filled above.
        if (s >= 1 && s <= 5) {
            continue;
        }
        EXPECT_EQ(f.game.gremlinGlyph[s], NO_GREMLIN_GLYPH) << s;
        EXPECT_EQ(f.game.gremlinRow[s], 0) << s;
        EXPECT_EQ(f.game.gremlinCol[s], 0) << s;
        EXPECT_EQ(f.game.gremlinDir[s], DIR_NONE) << s;
    }
    EXPECT_EQ(f.game.ghostsLeft, 0);
    EXPECT_EQ(f.game.prizesTaken, 1);
    EXPECT_EQ(f.game.playerGlyph, PLAYER_WEAK_GLYPH);
    EXPECT_EQ(f.game.playerDir, DIR_NONE);
    // An exact comparison works for this float because set-up is expected to leave it alone, not
    // to compute it.
    EXPECT_EQ(f.game.frameDelay, 0.31F);
    EXPECT_EQ(f.game.ghostCountdown, 4);
    EXPECT_EQ(f.game.soundOn, 0);
}

TEST(SetUpGame, LaysTheMazeDotsAndPlayerOnBoardAndScreen) {
    SetUpField f;
    f.game.bestScore = 1234;
    // 50 points lead to five gremlins, the game size that underFirstStarBox is written for. They
    // also stay below 1234, so the best score shown at the end is the one set here.
    f.game.score = 50;
    setUpGame(f.game, f.machine);

    const std::vector<CellPos> dots = f.cellsHolding(DOT_GLYPH);
    ASSERT_EQ(dots.size(), 100U);
    std::set<CellPos> figures(dots.begin(), dots.end());
    const CellPos player{f.game.playerRow, f.game.playerCol};
    EXPECT_EQ(f.board(player.first, player.second), PLAYER_WEAK_GLYPH);
    // insert reports false for a cell already in the set, so this fails if the player stands on a
    // dot's cell. The gremlins are checked against dots, player and one another in the same way.
    EXPECT_TRUE(figures.insert(player).second);
    for (const CellPos& g : f.cellsHolding(GREMLIN_GLYPH)) {
        EXPECT_TRUE(figures.insert(g).second) << "a gremlin of its own";
    }

    for (int r = 1; r <= BOARD_ROWS; ++r) {
        for (int c = 1; c <= BOARD_COLUMNS; ++c) {
            SCOPED_TRACE(::testing::Message() << r << "," << c);
            const bool figure = figures.count({r, c}) > 0;
            if (figure) {
                EXPECT_TRUE(inSearchArea(r, c));
                EXPECT_EQ(f.maze(r, c), BLANK_GLYPH) << "placed on open floor only";
            } else {
                EXPECT_EQ(f.board(r, c), f.maze(r, c)) << "the rest is the maze as loaded";
            }
            // The star box and the BEST SCORE field are drawn on the screen and not on the board,
            // so screen and board differ here by design. The board itself has already been
            // compared above for these cells too.
            if (underFirstStarBox(r, c) || (r == 25 && c >= 2 && c <= 23)) {
                continue;
            }
            const Cell& cell = f.machine.console.cell(r, c);
            EXPECT_EQ(cell.byte, f.board(r, c)) << "the screen shows the board";
            const Glyph glyph = f.board(r, c);
            const int foreground = glyph == DOT_GLYPH           ? 14
                                   : glyph == PLAYER_WEAK_GLYPH ? 15
                                   : glyph == GREMLIN_GLYPH     ? 10
                                                                : 7;
            EXPECT_EQ(cell.foreground, foreground);
            EXPECT_EQ(cell.background, 0);
            EXPECT_FALSE(cell.blink);
        }
    }
    EXPECT_EQ(f.screenRow(25).substr(1, 22), "[ BEST SCORE:  1,234 ]");
    for (int c = 2; c <= 23; ++c) {
        EXPECT_EQ(f.machine.console.cell(25, c).foreground, 14) << c;
        EXPECT_EQ(f.machine.console.cell(25, c).background, 0) << c;
    }
}

TEST(SetUpGame, EachDotSoundsItsToneWithSoundOnAndTheLayoutIsTheSameWithout) {
    SetUpField on;
    on.game.soundOn = 2;
    SetUpField off;
    on.machine.random.setState(0x123456);
    off.machine.random.setState(0x123456);
    setUpGame(on.game, on.machine);
    setUpGame(off.game, off.machine);

    // Equal boards show that sounding a tone takes no draw from the generator; an extra draw would
    // move the cells that follow.
    EXPECT_EQ(on.game.boardRows, off.game.boardRows);
    EXPECT_TRUE(off.sim.tones().empty());

    // The dots in the order placed, each with 10 x column + row, at least 500 Hz.
    const std::vector<CellPos> order = searchedCells(on.game, [&] {
        RandomSource r;
        // Set-up reseeds the generator before placing the first dot, and the result depends on the
        // state it had, so the prediction repeats both steps in this order.
        r.setState(0x123456);
        r.reseed(0.0);  // 12:00:00
        return r.state();
    }());
    const auto& tones = on.sim.tones();
    ASSERT_GE(tones.size(), 100U);
    // Column 60 in row 10 gives 610, while column 20 in row 5 gives 205 and is raised to 500.
    // Tones after the first 100 are not compared.
    for (std::size_t i = 0; i < 100; ++i) {
        const auto [row, column] = order[i];
        EXPECT_EQ(tones[i].frequency, std::max(500, 10 * column + row)) << i;
    }
}

struct SeedCase {
    const char* name;
    int hour, minute, second, hundredths;
    // Whole seconds, rounded: 7.50 reads 8, 59.49 stays 59, and 59.60 at the end of the day goes
    // over to 0.
    double seconds;  // as the time text shows them
};

// Printed as its name, in the list of tests and in a failure's report.
void PrintTo(const SeedCase& c, std::ostream* out) {
    *out << c.name;
}

class SetUpSeed : public ::testing::TestWithParam<SeedCase> {};

TEST_P(SetUpSeed, DotsAndPlayerFollowTheSecondsOfTheTimeText) {
    const SeedCase& c = GetParam();
    // Two starting states show that set-up reseeds the generator it is given: the prediction uses
    // the old state as well as the seconds, so starting from a fixed state would fail.
    for (std::uint32_t before : {0x050000U, 0xABCDEFU}) {
        SetUpField f;
        f.sim.setTimeOfDay(c.hour, c.minute, c.second, c.hundredths);
        f.machine.random.setState(before);
        RandomSource expected;
        expected.setState(before);
        expected.reseed(c.seconds);
        const std::vector<CellPos> cells = searchedCells(f.game, expected.state());

        setUpGame(f.game, f.machine);
        const std::vector<CellPos> dots = f.cellsHolding(DOT_GLYPH);
        // Compared as sets, because the board no longer tells in which order the dots came. The
        // last searched cell is left out here, as it belongs to the player.
        EXPECT_EQ(std::set<CellPos>(dots.begin(), dots.end()),
                  std::set<CellPos>(cells.begin(), cells.end() - 1));
        EXPECT_EQ(CellPos(f.game.playerRow, f.game.playerCol), cells.back());
    }
}

INSTANTIATE_TEST_SUITE_P(Times, SetUpSeed,
                         ::testing::Values(SeedCase{"Seven", 12, 0, 7, 0, 7.0},
                                           SeedCase{"SevenAndAHalfReadsEight", 12, 0, 7, 50, 8.0},
                                           SeedCase{"FiftyNine", 9, 30, 59, 49, 59.0},
                                           SeedCase{"LastHalfSecondOfTheDayReadsZero", 23, 59, 59,
                                                    60, 0.0}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// The generator of the game, written out again: x -> x * FD43FD + C39EC3
// modulo 2^24, and floor(100 x / 2^24) as the candidate.
struct ReferenceDraws {
    std::uint32_t x;
    int next() {
        // The product of two 24-bit numbers needs up to 48 bits, so it is formed in 64 bits before
        // the mask keeps the low 24.
        x = static_cast<std::uint32_t>((std::uint64_t{x} * 0xFD43FD + 0xC39EC3) & 0xFFFFFF);
        // From state 0 the next state is 0xC39EC3, or 12820163, and 100 times that divided by 2^24
        // gives 76. The candidates run from 0 to 99.
        return static_cast<int>(std::uint64_t{x} * 100 / 0x1000000);
    }
    // A candidate outside the range is thrown away and another is drawn, not scaled to fit. The 76
    // from state 0 is no row between 3 and 23, but would do as a column.
    int until(int first, int last) {
        for (;;) {
            const int v = next();
            if (v >= first && v <= last) {
                return v;
            }
        }
    }
};

TEST(RandomEmptyCell, RowsThenColumnsThenTheCellTestWithANewRowEachTime) {
    // A board of scenery with blanks in a few places, a short row whose
    // missing cells are no floor, and blanks outside the search area.
    SimGame g;
    g.setBoard({});
    for (int r = 1; r <= BOARD_ROWS; ++r) {
        std::string& row = g.game.boardRows[static_cast<std::size_t>(r)];
        row.assign(80, '#');
        for (int c = 1; c <= 80; ++c) {
            // Scatters blanks through the search area, for example at row 3, column 4, where 21 +
            // 12 = 33 divides by 11. The blanks outside the area are traps that the search must
            // not return.
            if ((r * 7 + c * 3) % 11 == 0 || !inSearchArea(r, c)) {
                row[static_cast<std::size_t>(c - 1)] = ' ';
            }
        }
    }
    // Columns 2 and 3 are blank here, but column 2 lies outside the search area, which leaves 3.
    // Row 14 offers columns 6 and 7.
    g.game.boardRows[12] = "#  #";
    g.game.boardRows[14] = "#####  ";
    const auto boardBefore = g.game.boardRows;
    const std::string screenBefore = g.screenRow(12);
    // The length is tested first, so a column beyond the end of a short row counts as not blank
    // and the string is not read there.
    auto blankBefore = [&](int row, int column) {
        const std::string& text = boardBefore[static_cast<std::size_t>(row)];
        return static_cast<std::size_t>(column) <= text.size() &&
               text[static_cast<std::size_t>(column - 1)] == ' ';
    };

    // The step gives 87 seeds spread over the 24-bit range, starting with 0.
    for (std::uint32_t seed = 0; seed < 0x1000000; seed += 0x2F3A1) {
        SCOPED_TRACE(seed);
        g.machine.random.setState(seed);
        ReferenceDraws ref{seed};
        int row = 0;
        int column = 0;
        // A cell that is not blank discards its row as well as its column. Keeping the row and
        // drawing a new column would use other draws and end elsewhere.
        do {
            row = ref.until(3, 23);
            column = ref.until(3, 78);
        } while (!blankBefore(row, column));

        randomEmptyCell(g.game, g.machine);
        EXPECT_EQ(g.game.targetRow, row);
        EXPECT_EQ(g.game.targetCol, column);
        // The right cell is not enough: one draw too many or too few would shift the placements
        // that follow in a real set-up.
        EXPECT_EQ(g.machine.random.state(), ref.x) << "as many draws as the search takes";
        if (row == 12 || row == 14) {
            EXPECT_LE(column, row == 12 ? 3 : 7) << "never beyond the end of a short row";
        }
    }
    EXPECT_EQ(g.game.boardRows, boardBefore) << "the search changes nothing";
    EXPECT_EQ(g.screenRow(12), screenBefore);
}

}  // namespace
}  // namespace vortel
