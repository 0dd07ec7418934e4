/*
 * Puts the player into one small situation after another, runs playerStep and checks what it did
 * to power, score, board, screen, sounds and random draws. StepField lays out the board around the
 * player at (5, 5). A gremlin lives in two places, as a glyph on the board and as a slot in the
 * gremlin table, so tests where one is eaten, shared with or bred fill in both. The board and the
 * console also hold the cells separately, and several tests compare the two.
 */
#include "board/player_movement.h"

#include <gtest/gtest.h>

#include "board/board.h"
#include "support/sim_game.h"

namespace vortel {
namespace {

using test::SimGame;

constexpr int ROW = 5;
constexpr int COL = 5;
constexpr Glyph CORNER = 201;  // a box corner: scenery

// An open board with the player at (5, 5), standing on PLAYER_GLYPH, and one
// chosen glyph on the cell to the right.
struct StepField : SimGame {
    // setBoard has to come first, because setCell does not lengthen a row. Score 10 and one prize
    // are the starting values behind the expected numbers: a dot makes the score 15, a prize makes
    // it 60 and the prizes 2.
    StepField(Glyph right, std::int16_t power, Direction heading = DIR_RIGHT) {
        setBoard({});
        setCell(game, ROW, COL, PLAYER_GLYPH);
        setCell(game, ROW, COL + 1, right);
        game.playerRow = ROW;
        game.playerCol = COL;
        game.playerGlyph = PLAYER_GLYPH;
        game.playerDir = heading;
        game.power = power;
        game.score = 10;
        game.prizesTaken = 1;
        game.phase = 2;  // the frame loop's player phase
    }
    // A cell off the board reads as 0, so a wrong position fails a comparison instead of reading
    // an empty optional.
    Glyph board(int row, int column) const { return cellAt(game, row, column).value_or(0); }
};

// What the step sounds like: the first and last tone and how many, and the bells.
struct Sound {
    std::size_t tones;
    int first;
    int last;
    int bells;
};
constexpr Sound SILENT{0, 0, 0, 0};
constexpr Sound RISING_SWEEP{126, 550, 1800, 0};
constexpr Sound ALARM_AND_BELL{8, 1500, 550, 1};

// One glyph ahead of the player and the state expected after a single step. Rows that name no
// sound expect silence, except the dot, whose click the test works out itself.
struct CellCase {
    const char* name;
    Glyph target;
    Direction heading;
    std::int16_t power;
    std::int16_t powerAfter;
    std::int16_t scoreAfter;
    std::int16_t prizesAfter;
    bool moves;
    Sound sound = SILENT;
};

TEST(PlayerStep, CellEffectsInTheirOrder) {
    // A wall costs 2 power, the player's own glyph 1 and open floor 12, while a dot brings 15. A
    // prize lifts a negative power to 0 before it adds 200, so -40 becomes 200 and not 160. The
    // red gremlin takes 500 power and 800 points: 299 falls to -201 and 10 to -790. The last two
    // rows stop at the 16-bit limits, where -32760 - 12 and 32760 + 15 would pass them.
    const CellCase cases[] = {
        {"own cell, heading 0", BLANK_GLYPH, DIR_NONE, 50, 49, 10, 1, false},
        {"double vertical wall", WALL_V_GLYPH, DIR_RIGHT, 50, 48, 10, 1, false},
        {"double horizontal wall", WALL_H_GLYPH, DIR_RIGHT, 50, 48, 10, 1, false},
        {"open floor", BLANK_GLYPH, DIR_RIGHT, 50, 38, 10, 1, true},
        {"dot", DOT_GLYPH, DIR_RIGHT, 50, 65, 15, 1, true},
        {"prize, power 10", PRIZE_GLYPH, DIR_RIGHT, 10, 210, 60, 2, true, RISING_SWEEP},
        {"prize, power 0", PRIZE_GLYPH, DIR_RIGHT, 0, 200, 60, 2, true, RISING_SWEEP},
        {"prize, power -40", PRIZE_GLYPH, DIR_RIGHT, -40, 200, 60, 2, true, RISING_SWEEP},
        {"red gremlin, power 299", RED_GREMLIN_GLYPH, DIR_RIGHT, 299, -201, -790, 1, false,
         ALARM_AND_BELL},
        {"box corner", CORNER, DIR_RIGHT, 50, 50, 10, 1, false},
        {"ghost", GHOST_GLYPH, DIR_RIGHT, 50, 50, 10, 1, false},
        {"a cell that is the player's glyph ahead", PLAYER_GLYPH, DIR_RIGHT, 50, 49, 10, 1, false},
        {"floor, sum saturates", BLANK_GLYPH, DIR_RIGHT, -32760, -32768, 10, 1, true},
        {"dot, sum saturates", DOT_GLYPH, DIR_RIGHT, 32760, 32767, 15, 1, true},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.name);
        StepField f(c.target, c.power, c.heading);
        const std::uint64_t revision = f.machine.console.revision();
        // A copy of the generator from before the step. Replaying the click's draw on it gives the
        // expected pitch, and the comparison of the two states further down proves that a dot
        // costs exactly one draw and the other cells none. An extra draw would shift the random
        // numbers of everything that follows.
        RandomSource draws = f.machine.random;
        playerStep(f.game, f.machine);

        const auto& tones = f.sim.tones();
        if (c.target == DOT_GLYPH) {
            // The click: one tone whose pitch is the step's only draw.
            ASSERT_EQ(tones.size(), 1U);
            EXPECT_EQ(tones[0].frequency,
                      roundToInt(ExtendedReal(draws.nextRandom()) * 100 + 1000));
        } else {
            ASSERT_EQ(tones.size(), c.sound.tones);
            if (!tones.empty()) {
                EXPECT_EQ(tones.front().frequency, c.sound.first);
                EXPECT_EQ(tones.back().frequency, c.sound.last);
            }
        }
        EXPECT_EQ(f.machine.random.state(), draws.state());
        EXPECT_EQ(f.sim.bellCount(), c.sound.bells);
        if (c.sound.bells > 0) {
            EXPECT_GE(f.sim.bellTimes().front(), tones.back().end) << "the bell after the alarm";
        }

        EXPECT_EQ(f.game.power, c.powerAfter);
        EXPECT_EQ(f.game.score, c.scoreAfter);
        EXPECT_EQ(f.game.prizesTaken, c.prizesAfter);
        EXPECT_EQ(f.game.playerRow, ROW);
        EXPECT_EQ(f.game.playerCol, c.moves ? COL + 1 : COL);
        if (c.moves) {
            // The old cell is floor in light grey, the player white on the new one.
            EXPECT_EQ(f.board(ROW, COL), BLANK_GLYPH);
            // Compared with playerGlyph, not with a fixed glyph, because the step picks the glyph
            // by power: the row that ends at 32767 shows the strong one, the row at -32768 the
            // weak one.
            EXPECT_EQ(f.board(ROW, COL + 1), f.game.playerGlyph);
            const Cell& old = f.machine.console.cell(ROW, COL);
            EXPECT_EQ(old, (Cell{BLANK_GLYPH, 7, 0, false}));
            const Cell& now = f.machine.console.cell(ROW, COL + 1);
            EXPECT_EQ(now, (Cell{f.game.playerGlyph, 15, 0, false}));
        } else if (c.target != RED_GREMLIN_GLYPH) {
            // The red gremlin is left out of this branch because meeting it does draw; the
            // breeding test below covers that.
            EXPECT_EQ(f.board(ROW, COL), PLAYER_GLYPH);
            EXPECT_EQ(f.board(ROW, COL + 1), c.heading == DIR_NONE ? BLANK_GLYPH : c.target);
            EXPECT_EQ(f.machine.console.revision(), revision) << "a blocked step draws nothing";
        }
    }
}

TEST(PlayerStep, StandingStillCostsOnlyWhileTheGlyphMatchesTheCell) {
    // The first frame of a game: the set-up left the weak glyph on the board
    // and in playerGlyph; power 50 picks the normal glyph, so later frames
    // find a different glyph on the cell and cost nothing.
    StepField f(BLANK_GLYPH, 50, DIR_NONE);
    setCell(f.game, ROW, COL, PLAYER_WEAK_GLYPH);
    f.game.playerGlyph = PLAYER_WEAK_GLYPH;
    // The charge has to come before the new glyph is picked. The weak glyph on the cell still
    // equals playerGlyph, so power falls from 50 to 49, and then playerGlyph turns normal. In the
    // other order the two would already differ and the step would cost nothing.
    playerStep(f.game, f.machine);
    EXPECT_EQ(f.game.power, 49);
    EXPECT_EQ(f.game.playerGlyph, PLAYER_GLYPH);
    EXPECT_EQ(f.board(ROW, COL), PLAYER_WEAK_GLYPH) << "the new glyph shows only after a move";
    for (int frame = 0; frame < 3; ++frame) {
        playerStep(f.game, f.machine);
    }
    EXPECT_EQ(f.game.power, 49);
}

// Weak up to 0, normal from 1 to 300, strong from 301. The strong glyph starts one point later
// than the strength to eat a red gremlin, which 300 already gives.
TEST(PlayerStep, GlyphFollowsPower) {
    const struct {
        std::int16_t power;
        Glyph glyph;
    } cases[] = {{-5, PLAYER_WEAK_GLYPH},
                 {0, PLAYER_WEAK_GLYPH},
                 {1, PLAYER_GLYPH},
                 {300, PLAYER_GLYPH},
                 {301, PLAYER_STRONG_GLYPH}};
    for (const auto& c : cases) {
        // Scenery ahead: the power stays as it is.
        StepField f(CORNER, c.power);
        playerStep(f.game, f.machine);
        EXPECT_EQ(f.game.playerGlyph, c.glyph) << c.power;
    }
}

TEST(PlayerStep, DiagonalMoveChangesRowAndColumn) {
    StepField f(BLANK_GLYPH, 50, DIR_DOWN_RIGHT);
    playerStep(f.game, f.machine);
    EXPECT_EQ(f.game.playerRow, ROW + 1);
    EXPECT_EQ(f.game.playerCol, COL + 1);
    // A diagonal step onto floor costs the same 12 as a straight one.
    EXPECT_EQ(f.game.power, 38);
    EXPECT_EQ(f.board(ROW + 1, COL + 1), PLAYER_GLYPH);
    EXPECT_EQ(f.board(ROW, COL), BLANK_GLYPH);
}

TEST(PlayerStep, OffTheBoardChangesNothing) {
    StepField f(BLANK_GLYPH, 50, DIR_UP);
    f.game.boardRows[1] = std::string(80, ' ');
    // The player is moved by hand, so the glyph at the old place is cleared first; the board then
    // holds one player glyph, on row 1.
    setCell(f.game, ROW, COL, BLANK_GLYPH);
    setCell(f.game, 1, 3, PLAYER_GLYPH);
    f.game.playerRow = 1;
    f.game.playerCol = 3;
    // The step up leads to row 0, where there is no cell, and it ends before any power is charged.
    playerStep(f.game, f.machine);
    EXPECT_EQ(f.game.power, 50);
    EXPECT_EQ(f.game.playerRow, 1);

    // Beyond the end of a short row.
    f.game.boardRows[2] = std::string(3, ' ');
    setCell(f.game, 2, 3, PLAYER_GLYPH);
    f.game.playerRow = 2;
    f.game.playerDir = DIR_RIGHT;
    // Column 4 would exist on a full row but lies past the end of this one, and that counts as off
    // the board just the same.
    playerStep(f.game, f.machine);
    EXPECT_EQ(f.game.power, 50);
    EXPECT_EQ(f.game.playerCol, 3);
}

TEST(PlayerStep, WeakPlayerIntoRedGremlinBreedsASecondOne) {
    // Run with the sound on and off: the penalty and the new gremlin must not depend on soundOn,
    // the bell must.
    for (std::int16_t sound : {2, 0}) {
        StepField f(RED_GREMLIN_GLYPH, 299);
        f.game.soundOn = sound;
        f.game.gremlinGlyph[1] = RED_GREMLIN_GLYPH;
        f.game.gremlinRow[1] = ROW;
        f.game.gremlinCol[1] = COL + 1;
        f.game.gremlinCount = 1;
        f.game.gremlinsLeft = 1;
        playerStep(f.game, f.machine);

        EXPECT_EQ(f.game.gremlinCount, 2);
        EXPECT_EQ(f.game.gremlinsLeft, 2);
        EXPECT_EQ(f.game.gremlinGlyph[2], RED_GREMLIN_GLYPH);
        // The new gremlin starts on the very cell of the one that was met, so two slots now hold
        // the same position.
        EXPECT_EQ(f.game.gremlinRow[2], ROW);
        EXPECT_EQ(f.game.gremlinCol[2], COL + 1);
        EXPECT_EQ(f.game.gremlinDir[2], DIR_NONE);
        // One glyph on the board for both; it is shown in light red.
        EXPECT_EQ(f.board(ROW, COL + 1), RED_GREMLIN_GLYPH);
        EXPECT_EQ(f.machine.console.cell(ROW, COL + 1), (Cell{RED_GREMLIN_GLYPH, 12, 0, false}));
        EXPECT_EQ(f.sim.bellCount(), sound > 0 ? 1 : 0);
        EXPECT_EQ(f.game.playerCol, COL);
    }
}

// The penalty is still charged in full, 100 - 500 = -400 power and 10 - 800 = -790 points; just
// the breeding is skipped.
TEST(PlayerStep, RedGremlinPenaltyWithAFullTableBreedsNothing) {
    StepField f(RED_GREMLIN_GLYPH, 100);
    for (int slot = 1; slot <= LAST_GREMLIN_SLOT; ++slot) {
        f.game.gremlinGlyph[static_cast<std::size_t>(slot)] = GREMLIN_GLYPH;
        // The other gremlins stand on row 10, each in its own column, well away from the step, so
        // that the player meets slot 50 alone.
        f.game.gremlinRow[static_cast<std::size_t>(slot)] = 10;
        f.game.gremlinCol[static_cast<std::size_t>(slot)] = static_cast<std::int16_t>(slot);
    }
    f.game.gremlinGlyph[50] = RED_GREMLIN_GLYPH;
    f.game.gremlinRow[50] = ROW;
    f.game.gremlinCol[50] = COL + 1;
    f.game.gremlinCount = 50;
    f.game.gremlinsLeft = 50;
    // The whole glyph table is kept for comparison, since allocateGremlinSlot still answers 50
    // when the table is full, and writing there would replace a living gremlin.
    const auto table = f.game.gremlinGlyph;
    playerStep(f.game, f.machine);
    EXPECT_EQ(f.game.power, -400);
    EXPECT_EQ(f.game.score, -790);
    EXPECT_EQ(f.game.gremlinsLeft, 50);
    EXPECT_EQ(f.game.gremlinCount, 50);
    EXPECT_EQ(f.game.gremlinGlyph, table);
}

// A gremlin in slot 1 on the cell to the right.
void addGremlinRight(StepField& f, Glyph glyph) {
    // Adds just the table entry. The glyph on the board comes from StepField's constructor, so
    // both must be given the same one.
    f.game.gremlinGlyph[1] = glyph;
    f.game.gremlinRow[1] = ROW;
    f.game.gremlinCol[1] = COL + 1;
    f.game.gremlinCount = 1;
    f.game.gremlinsLeft = 1;
}

TEST(PlayerStep, StraightStepEatsAGremlinAndTakesItsCell) {
    StepField f(GREMLIN_GLYPH, 50);
    addGremlinRight(f, GREMLIN_GLYPH);
    playerStep(f.game, f.machine);
    EXPECT_EQ(f.game.gremlinsLeft, 0);
    EXPECT_EQ(f.game.gremlinDir[1], DIR_DEAD);
    // Eating a plain gremlin is worth 100 points, 10 + 100 = 110. Unlike after a red one, the
    // player then moves onto the cell.
    EXPECT_EQ(f.game.score, 110);
    EXPECT_EQ(f.game.playerCol, COL + 1);
    EXPECT_EQ(f.board(ROW, COL + 1), f.game.playerGlyph);
    EXPECT_EQ(f.board(ROW, COL), BLANK_GLYPH);
    EXPECT_EQ(f.machine.console.cell(ROW, COL + 1), (Cell{f.game.playerGlyph, 15, 0, false}));
}

TEST(PlayerStep, CaughtOnAStraightStepRestartsOnTheNewCell) {
    // Power 0 is too little to eat even a plain gremlin; at 50, in the test above, the same step
    // succeeds.
    StepField f(GREMLIN_GLYPH, 0);
    addGremlinRight(f, GREMLIN_GLYPH);
    playerStep(f.game, f.machine);
    // Being caught costs 500 points, 10 - 500 = -490, and the gremlin lives on.
    EXPECT_EQ(f.game.score, -490);
    EXPECT_EQ(f.game.gremlinsLeft, 1);
    // The ghost stays where the player stood; the gremlin stays on its cell.
    EXPECT_EQ(f.board(ROW, COL), GHOST_GLYPH);
    EXPECT_EQ(f.board(ROW, COL + 1), GREMLIN_GLYPH);
    const int row = f.game.playerRow;
    const int column = f.game.playerCol;
    // The test does not fix where the player restarts. It rules out the ghost's cell and the
    // gremlin's, then checks that board and screen both show the player wherever it landed.
    EXPECT_FALSE(row == ROW && (column == COL || column == COL + 1));
    EXPECT_EQ(f.board(row, column), f.game.playerGlyph);
    EXPECT_EQ(f.machine.console.cell(row, column), (Cell{f.game.playerGlyph, 15, 0, false}));
}

// A plain gremlin is eaten on a straight step, not on a diagonal one. Here both end up on one
// cell: nothing is scored, not even the floor's 12 power is charged, and the player's glyph covers
// the gremlin's on the board while its slot stays alive in the table.
TEST(PlayerStep, DiagonalStepSharesTheGremlinsCell) {
    StepField f(BLANK_GLYPH, 50, DIR_DOWN_RIGHT);
    setCell(f.game, ROW + 1, COL + 1, GREMLIN_GLYPH);
    f.game.gremlinGlyph[1] = GREMLIN_GLYPH;
    f.game.gremlinRow[1] = ROW + 1;
    f.game.gremlinCol[1] = COL + 1;
    f.game.gremlinCount = 1;
    f.game.gremlinsLeft = 1;
    playerStep(f.game, f.machine);
    EXPECT_EQ(f.game.gremlinsLeft, 1);
    EXPECT_EQ(f.game.power, 50);
    EXPECT_EQ(f.game.score, 10);
    EXPECT_EQ(f.game.playerRow, ROW + 1);
    EXPECT_EQ(f.board(ROW + 1, COL + 1), PLAYER_GLYPH);
}

TEST(PlayerStep, StrongPlayerEatsARedGremlinAndStays) {
    // One straight and one diagonal heading: a red gremlin, unlike a plain one, is eaten from
    // either.
    for (Direction heading : {DIR_RIGHT, DIR_UP_RIGHT}) {
        // 300 is the lowest power that wins, as 299 in the table above still brings the penalty.
        // The constructor leaves the right cell blank, and the gremlin is then put where the
        // heading leads.
        StepField f(BLANK_GLYPH, 300, heading);
        const int column = COL + 1;
        const int row = heading == DIR_RIGHT ? ROW : ROW - 1;
        setCell(f.game, row, column, RED_GREMLIN_GLYPH);
        f.game.gremlinGlyph[1] = RED_GREMLIN_GLYPH;
        f.game.gremlinRow[1] = static_cast<std::int16_t>(row);
        f.game.gremlinCol[1] = static_cast<std::int16_t>(column);
        f.game.gremlinCount = 1;
        f.game.gremlinsLeft = 1;
        playerStep(f.game, f.machine);
        EXPECT_EQ(f.game.gremlinsLeft, 0) << heading;
        // A red gremlin is worth 300 points, 10 + 300 = 310.
        EXPECT_EQ(f.game.score, 310) << heading;
        EXPECT_EQ(f.game.playerRow, ROW) << heading;
        EXPECT_EQ(f.game.playerCol, COL) << heading;
        // The eaten gremlin's cell turns to floor, but the player does not enter it in the same
        // step.
        EXPECT_EQ(f.board(row, column), BLANK_GLYPH) << heading;
    }
}

}  // namespace
}  // namespace vortel
