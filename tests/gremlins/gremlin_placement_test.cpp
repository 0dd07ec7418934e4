#include "gremlins/gremlin_placement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "flow/game_setup.h"
#include "gremlins/gremlin_field.h"

namespace vortel {
namespace {

using test::Field;

struct Box {
    int slot;
    int row;
    int middle;
};

// Where each third gremlin's star box stands, in the order they are drawn.
const Box BOXES[] = {
    {3, 13, 40}, {6, 13, 8},   {9, 13, 72},  {12, 7, 40},  {15, 7, 56}, {18, 7, 24},  {21, 7, 8},
    {24, 7, 72}, {27, 19, 40}, {30, 19, 24}, {33, 19, 56}, {36, 19, 8}, {39, 19, 72},
};

constexpr Glyph SCENERY = 201;

// An open board whose box cells hold scenery, so no gremlin lands under a
// box; the first box covers a dot, the player and scenery. The whole board
// is on the screen, as the set-up leaves it.
struct PlacementField : Field {
    explicit PlacementField(int gremlins, std::int16_t sound = 2) {
        setBoard({});
        for (const Box& b : BOXES) {
            for (int c = b.middle - 1; c <= b.middle + 1; ++c) {
                setCell(game, b.row, c, SCENERY);
            }
        }
        setCell(game, 13, 39, DOT_GLYPH);
        setCell(game, 13, 40, PLAYER_WEAK_GLYPH);
        drawBoard();
        game.soundOn = sound;
        game.gremlinCount = static_cast<std::int16_t>(gremlins);
        game.gremlinsLeft = game.gremlinCount;
    }

    // The boxes on the screen now.
    std::set<int> boxesShown() const {
        std::set<int> shown;
        for (const Box& b : BOXES) {
            if (machine.console.rowText(b.row).substr(static_cast<std::size_t>(b.middle - 2), 3) ==
                "(*)") {
                shown.insert(b.slot);
            }
        }
        return shown;
    }
};

// The cells a game's draws give, one blank-cell search per gremlin, each on
// the board as the gremlins before it left it.
std::vector<std::pair<int, int>> expectedCells(const GameState& game, const RandomSource& random,
                                               int gremlins) {
    test::SimGame probe;
    probe.game = game;
    probe.machine.random = random;
    std::vector<std::pair<int, int>> cells;
    for (int i = 0; i < gremlins; ++i) {
        randomEmptyCell(probe.game, probe.machine);
        cells.emplace_back(probe.game.targetRow, probe.game.targetCol);
        setCell(probe.game, probe.game.targetRow, probe.game.targetCol, GREMLIN_GLYPH);
    }
    return cells;
}

TEST(PlaceGremlins, EachGremlinOnABlankCellAndABoxForEveryThird) {
    for (int gremlins : {2, 5, 11, 40}) {
        SCOPED_TRACE(gremlins);
        PlacementField f(gremlins);
        const GameState before = f.game;
        const auto cells = expectedCells(f.game, f.machine.random, gremlins);

        // The order in which the boxes first show, watched while the sweeps play.
        std::vector<int> order;
        f.sim.onTick = [&](SimPlatform&) {
            for (int slot : f.boxesShown()) {
                if (std::find(order.begin(), order.end(), slot) == order.end()) {
                    order.push_back(slot);
                }
            }
        };
        placeGremlins(f.game, f.machine);
        f.sim.onTick = nullptr;

        std::set<std::pair<int, int>> taken;
        for (int slot = 1; slot <= gremlins; ++slot) {
            SCOPED_TRACE(slot);
            const auto s = static_cast<std::size_t>(slot);
            const auto [row, column] = cells[s - 1];
            EXPECT_EQ(f.game.gremlinGlyph[s], GREMLIN_GLYPH);
            EXPECT_EQ(f.game.gremlinRow[s], row);
            EXPECT_EQ(f.game.gremlinCol[s], column);
            EXPECT_EQ(f.game.gremlinDir[s], DIR_NONE);
            EXPECT_EQ(cellAt(before, row, column), BLANK_GLYPH);
            EXPECT_TRUE(row >= 3 && row <= 23 && column >= 3 && column <= 78);
            EXPECT_TRUE(taken.insert({row, column}).second) << "a cell of its own";
            EXPECT_EQ(f.board(row, column), GREMLIN_GLYPH);
            EXPECT_EQ(f.screen(row, column), (Cell{GREMLIN_GLYPH, 10, 0}));
        }
        EXPECT_EQ(f.game.gremlinGlyph[static_cast<std::size_t>(gremlins) + 1], NO_GREMLIN_GLYPH);
        EXPECT_EQ(f.game.gremlinCount, gremlins);
        EXPECT_EQ(f.game.gremlinsLeft, gremlins);

        std::vector<int> expectedOrder;
        for (const Box& b : BOXES) {
            const bool drawn = b.slot <= gremlins;
            if (drawn) {
                expectedOrder.push_back(b.slot);
            }
            for (int c = b.middle - 1; c <= b.middle + 1; ++c) {
                SCOPED_TRACE(testing::Message() << "box " << b.slot << ", column " << c);
                // The Board under a box keeps what it held.
                EXPECT_EQ(cellAt(f.game, b.row, c), cellAt(before, b.row, c));
                const Cell& shown = f.screen(b.row, c);
                if (drawn) {
                    EXPECT_EQ(shown,
                              (Cell{static_cast<std::uint8_t>("(*)"[c - b.middle + 1]), 9, 0}));
                } else {
                    EXPECT_EQ(shown, (Cell{f.board(b.row, c), 7, 0}));
                }
            }
        }
        EXPECT_EQ(order, expectedOrder);

        // One rising sweep after each box.
        const auto& tones = f.sim.tones();
        ASSERT_EQ(tones.size(), 126 * expectedOrder.size());
        for (std::size_t i = 0; i < tones.size(); i += 126) {
            EXPECT_EQ(tones[i].frequency, 550);
            EXPECT_EQ(tones[i + 125].frequency, 1800);
        }
    }
}

TEST(PlaceGremlins, WithSoundOffTheSameGremlinsAndBoxesInSilence) {
    PlacementField on(40, 2);
    PlacementField off(40, 0);
    placeGremlins(on.game, on.machine);
    placeGremlins(off.game, off.machine);
    EXPECT_TRUE(off.sim.tones().empty());
    EXPECT_EQ(off.game.gremlinRow, on.game.gremlinRow);
    EXPECT_EQ(off.game.gremlinCol, on.game.gremlinCol);
    EXPECT_EQ(off.machine.random.state(), on.machine.random.state()) << "the sweeps draw nothing";
    for (int row = 1; row <= BOARD_ROWS; ++row) {
        EXPECT_EQ(off.screenRow(row), on.screenRow(row)) << row;
    }
    EXPECT_EQ(off.boxesShown().size(), 13U);
}

}  // namespace
}  // namespace vortel
