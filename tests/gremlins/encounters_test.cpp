/*
 * Checks how a meeting between player and gremlin is settled, whichever of them walks into the
 * other. The meeting is reached through gremlinPhase, resolveEncounter, playerStep or a whole
 * playFrame, on small boards laid by Field. Where a result depends on chance, the test copies the
 * generator before the call and then repeats the game's draws in the same order on the copy, so
 * the copy must be taken first and the draws must not be reordered. Board and screen are checked
 * separately, because they can hold different glyphs for one cell.
 */
#include "gremlins/encounters.h"

#include <gtest/gtest.h>

#include "board/player_movement.h"
#include "flow/game_flow.h"
#include "flow/game_setup.h"
#include "gremlins/gremlin_field.h"
#include "gremlins/gremlin_movement.h"

namespace vortel {
namespace {

using test::Field;
using test::scaledDraw;
using test::stateWhere;

// The gremlin at (10, 5) heads down onto the player at (11, 5); the wall cell
// beside the player hides them from its downward look, so it neither turns
// nor flees, whatever the power.
struct FacingField : Field {
    // Four blanks put the gremlin in column 5, and the second row puts the wall in column 4 and
    // the player in column 5. The heading is set after lay, which enters gremlins with DIR_NONE. A
    // gremlin without a heading would draw one and shift the random draws the tests count on.
    explicit FacingField(char gremlin = 'G') {
        lay(10, {std::string("    ") + gremlin, "   =P"});
        game.gremlinDir[1] = DIR_DOWN;
        drawBoard();
    }
};

// Where randomEmptyCell sends a caught player: the search runs on the board
// as it stands once the ghost is down, with the draws that follow the power
// draw; `random` is left after the search's draws.
std::pair<int, int> searchFrom(const GameState& game, RandomSource& random) {
    // The search runs on a second game, so the one under test keeps its state. randomEmptyCell
    // leaves its answer in targetRow and targetCol, and the advanced generator is handed back so
    // the caller can compare the final state.
    test::SimGame probe;
    probe.game = game;
    setCell(probe.game, game.playerRow, game.playerCol, GHOST_GLYPH);
    probe.machine.random = random;
    randomEmptyCell(probe.game, probe.machine);
    random = probe.machine.random;
    return {probe.game.targetRow, probe.game.targetCol};
}

struct MeetingCase {
    const char* name;
    char gremlin;
    std::int16_t power;
    std::int16_t soundOn;
    bool caught;
};

// The cases sit on both sides of the two limits: a plain gremlin is eaten from power 1 and catches
// at 0 or below, while a red one is eaten from 300 and still catches at 299.
const MeetingCase MEETINGS[] = {
    {"power 1 eats a gremlin", 'G', 1, 2, false},
    {"power 51 eats a gremlin, silently with sound off", 'G', 51, 0, false},
    {"power 300 eats a red gremlin", 'R', 300, 2, false},
    {"power 0 is caught", 'G', 0, 2, true},
    {"power -40 is caught, silently with sound off", 'G', -40, 0, true},
    {"a red gremlin catches power 299", 'R', 299, 2, true},
    {"a red gremlin catches power 1", 'R', 1, 2, true},
};

TEST(EncounterFromTheGremlinsSide, EatenOrCaughtWithTheirStateAndScreen) {
    for (const MeetingCase& c : MEETINGS) {
        SCOPED_TRACE(c.name);
        FacingField f(c.gremlin);
        f.game.power = c.power;
        f.game.soundOn = c.soundOn;
        f.game.ghostCountdown = 3;
        RandomSource draws = f.upcoming();
        const bool red = c.gremlin == 'R';
        const GameState before = f.game;

        gremlinPhase(f.game, f.machine);

        const bool sound = c.soundOn > 0;
        if (c.caught) {
            // A red gremlin wipes out the power before the draw is taken off, so power 299 with a
            // draw of 30 ends at 0 - 30 + 100 = 70, not 369.
            const int start = red ? 0 : c.power;
            int power = start - scaledDraw(draws, 200) + 100;
            // The search starts from the copy made before the phase, since f.game already holds
            // the moved player. It must follow the power draw, because both use up the same
            // generator.
            const auto [row, column] = searchFrom(before, draws);
            power = power < 0 ? 50 : power;
            EXPECT_EQ(f.game.power, power);
            // The 10 is the score lay starts with, so the catch costs 500 and the score may go
            // below zero.
            EXPECT_EQ(f.game.score, 10 - 500);
            EXPECT_EQ(f.board(11, 5), GHOST_GLYPH);
            // Board and screen differ here: the board already holds the ghost, while the screen
            // shows the player's glyph in 0 on 4 at the place of the catch.
            EXPECT_EQ(f.screen(11, 5), (Cell{PLAYER_GLYPH, 0, 4}));
            EXPECT_EQ(f.game.ghostsLeft, 1);
            // The countdown was set to 3 beforehand, so 10 shows that a catch restarts it. Eating
            // leaves the 3 alone.
            EXPECT_EQ(f.game.ghostCountdown, 10);
            EXPECT_EQ(f.game.playerRow, row);
            EXPECT_EQ(f.game.playerCol, column);
            EXPECT_EQ(f.game.targetRow, row);
            EXPECT_EQ(f.game.targetCol, column);
            EXPECT_EQ(f.game.playerDir, DIR_NONE);
            EXPECT_EQ(f.board(row, column), PLAYER_GLYPH) << "the glyph from before the catch";
            EXPECT_EQ(f.screen(row, column), (Cell{PLAYER_GLYPH, 15, 1}));
            // The gremlin stays, heading at the new ghost.
            EXPECT_EQ(f.game.gremlinRow[1], 10);
            EXPECT_EQ(f.game.gremlinDir[1], DIR_DOWN);
            EXPECT_EQ(f.board(10, 5), test::glyphOf(c.gremlin));
            EXPECT_EQ(f.game.gremlinsLeft, 1);
            EXPECT_EQ(f.sim.bellCount(), sound ? 1 : 0);
            // The falling sweep, then the bell after it.
            ASSERT_EQ(f.sim.tones().size(), sound ? 126U : 0U);
            if (sound) {
                EXPECT_EQ(f.sim.tones().front().frequency, 1800);
                EXPECT_EQ(f.sim.tones().back().frequency, 550);
                EXPECT_GE(f.sim.bellTimes().front(), f.sim.tones().back().end);
            }
        } else {
            // Eating adds the draw plus 10, so even a draw of 0 gains something: power 1 with a
            // draw of 40 becomes 51.
            const int power = c.power + scaledDraw(draws, 100) + 10;
            EXPECT_EQ(f.game.power, power);
            EXPECT_EQ(f.game.score, 10 + 100 + (red ? 200 : 0));
            EXPECT_EQ(f.game.gremlinsLeft, 0);
            EXPECT_EQ(f.game.gremlinGlyph[1], BLANK_GLYPH);
            // An eaten gremlin's slot is parked at (1, 1) with a blank glyph, so a lookup by
            // position can still find it there.
            EXPECT_EQ(f.game.gremlinRow[1], 1);
            EXPECT_EQ(f.game.gremlinCol[1], 1);
            EXPECT_EQ(f.game.gremlinDir[1], DIR_DEAD);
            EXPECT_EQ(f.board(10, 5), BLANK_GLYPH);
            EXPECT_EQ(f.screen(10, 5), (Cell{BLANK_GLYPH, 7, 0}));
            EXPECT_EQ(f.screen(11, 5), (Cell{PLAYER_GLYPH, 14, 7}));
            EXPECT_EQ(f.board(11, 5), PLAYER_GLYPH);
            EXPECT_EQ(f.game.ghostsLeft, 0);
            EXPECT_EQ(f.game.ghostCountdown, 3);
            EXPECT_EQ(f.sim.bellCount(), sound ? 2 : 0);
            EXPECT_TRUE(f.sim.tones().empty());
            EXPECT_EQ(allocateGremlinSlot(f.game), 1) << "the dead slot is free for reuse";
        }
        // Equal states mean the game drew exactly as often as the test did: once when eating, and
        // once plus the search's draws when caught.
        EXPECT_EQ(f.machine.random.state(), draws.state()) << "no draws beyond these";
    }
}

struct CatchPowerCase {
    std::int16_t power;
    int drawn;  // floor(200 u)
    std::int16_t expected;
};

// A result of exactly 0 stands, and the 50 replaces negative ones: 0 - 100 + 100 stays 0, but 0 -
// 101 + 100 = -1 becomes 50. For a plain gremlin a negative start counts in full, so -60 with a
// draw of 0 gives 40.
TEST(EncounterFromTheGremlinsSide, ACatchLeavesPowerPlus100LessTheDrawOr50BelowZero) {
    const CatchPowerCase cases[] = {
        {0, 0, 100}, {0, 100, 0}, {0, 101, 50}, {0, 199, 50}, {-30, 50, 20}, {-60, 0, 40},
    };
    for (const CatchPowerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.power << " less " << c.drawn);
        FacingField f;
        f.game.power = c.power;
        // This fixes just the first draw. That is enough because the gremlin already has a
        // heading, so the power draw is the first the phase makes.
        f.machine.random.setState(
            stateWhere([&](RandomSource& r) { return scaledDraw(r, 200) == c.drawn; }));
        gremlinPhase(f.game, f.machine);
        EXPECT_EQ(f.game.power, c.expected);
    }
}

// Calling resolveEncounter directly shows what it leaves for the player's step: the target still
// names the emptied cell, and the player is redrawn at (10, 6) without having moved.
TEST(EncounterFromThePlayersSide, EatingLeavesTheTargetOnTheGremlinsCell) {
    Field f;
    f.lay(10, {"    GP"});
    f.drawBoard();
    f.game.phase = 2;
    f.game.targetRow = 10;
    f.game.targetCol = 5;
    resolveEncounter(f.game, f.machine);
    EXPECT_EQ(f.game.targetRow, 10);
    EXPECT_EQ(f.game.targetCol, 5);
    EXPECT_EQ(f.game.gremlinDir[1], DIR_DEAD);
    EXPECT_EQ(f.board(10, 5), BLANK_GLYPH);
    EXPECT_EQ(f.screen(10, 6), (Cell{PLAYER_GLYPH, 14, 7}));
    EXPECT_EQ(f.game.score, 110);
}

TEST(EncounterFromThePlayersSide, ACatchLeavesTheGhostWhereThePlayerStood) {
    Field f;
    f.lay(10, {"    GP"});
    // lay sets power to 10, which would eat the gremlin, so the 0 has to come after it.
    f.game.power = 0;
    f.game.phase = 2;
    f.game.targetRow = 10;
    f.game.targetCol = 5;
    resolveEncounter(f.game, f.machine);
    EXPECT_EQ(f.board(10, 6), GHOST_GLYPH);
    EXPECT_EQ(f.board(10, 5), GREMLIN_GLYPH);
    EXPECT_EQ(f.game.gremlinDir[1], DIR_NONE);
    EXPECT_EQ(f.game.gremlinsLeft, 1);
    // The target follows the player to the new cell. A step that finishes on the target therefore
    // ends there and not on the gremlin's cell.
    EXPECT_EQ(f.game.targetRow, f.game.playerRow);
    EXPECT_EQ(f.game.targetCol, f.game.playerCol);
    // Column and row are packed into one number, 610 for the old cell, so the check fails just
    // when both match. The new cell may share the row or the column.
    EXPECT_NE(f.game.playerCol * 100 + f.game.playerRow, 6 * 100 + 10);
}

TEST(FindGremlinAt, TheLowestSlotOnTheCellDeadOnesIncluded) {
    Field f;
    f.lay(10, {"    G"});
    // This second gremlin shares (10, 5) with slot 1 until slot 1 is turned into a dead slot at
    // (1, 1) below. Slot 3 then joins it on the cell, leaving slots 2 and 3 to choose between.
    f.addGremlin(RED_GREMLIN_GLYPH, 10, 5, DIR_NONE);
    f.game.gremlinGlyph[1] = BLANK_GLYPH;
    f.game.gremlinRow[1] = 1;
    f.game.gremlinCol[1] = 1;
    f.game.gremlinDir[1] = DIR_DEAD;
    f.addGremlin(GREMLIN_GLYPH, 10, 5, DIR_NONE);
    f.addGremlin(GREMLIN_GLYPH, 12, 7, DIR_NONE);
    // Lowered after the additions, because addGremlin raises the count with each call.
    f.game.gremlinCount = 3;  // slot 4 is beyond the search

    const struct {
        int row, column, slot;
    } cases[] = {{10, 5, 2}, {1, 1, 1}, {12, 7, 0}, {3, 3, 0}};
    for (const auto& c : cases) {
        f.game.targetRow = static_cast<std::int16_t>(c.row);
        f.game.targetCol = static_cast<std::int16_t>(c.column);
        // A leftover value that no case expects, so a result of 0 proves that the search wrote it
        // when nothing was found.
        f.game.currentGremlin = 9;
        findGremlinAt(f.game);
        EXPECT_EQ(f.game.currentGremlin, c.slot) << c.row << ", " << c.column;
    }
}

// A gremlin glyph that no slot holds (one the maze itself might carry) is no
// gremlin: the meeting settles nothing and the player walks onto the cell.
TEST(EncounterFromThePlayersSide, AGremlinGlyphWithoutASlotChangesNothing) {
    // Power 10 would eat a real gremlin and power 0 would be caught by one, so the two runs rule
    // out both outcomes.
    for (std::int16_t power : {10, 0}) {
        SCOPED_TRACE(power);
        Field f;
        f.lay(10, {"    GP"});
        // Clearing the count leaves the glyph on the board but takes its slot out of the search.
        f.game.gremlinCount = 0;
        f.game.gremlinsLeft = 0;
        f.game.power = power;
        f.game.phase = 2;
        f.game.targetRow = 10;
        f.game.targetCol = 5;
        const GameState before = f.game;
        const std::uint32_t state = f.machine.random.state();
        resolveEncounter(f.game, f.machine);
        EXPECT_EQ(f.game.targetRow, 10);
        EXPECT_EQ(f.game.targetCol, 5);
        EXPECT_EQ(f.game.power, power);
        EXPECT_EQ(f.game.score, before.score);
        EXPECT_EQ(f.game.boardRows, before.boardRows);
        EXPECT_EQ(f.game.ghostsLeft, 0);
        EXPECT_EQ(f.machine.random.state(), state);
        EXPECT_EQ(f.sim.bellCount(), 0);
    }
}

// The player's step hands the meeting over and finishes after it; the frame
// loop has set phase 2 by then.
struct PlayerSideField : Field {
    explicit PlayerSideField(const std::vector<std::string>& picture) {
        lay(10, picture);
        game.phase = 2;
    }
};

TEST(EncounterFromThePlayersSide, ThePlayersStepFinishesOnTheCellTheEncounterLeaves) {
    {
        SCOPED_TRACE("straight onto a gremlin: eaten, the player takes its cell");
        PlayerSideField f({"    GP"});
        f.game.playerDir = DIR_LEFT;
        // Copied before the step so that the first draw can be repeated for the power check below.
        RandomSource draws = f.upcoming();
        playerStep(f.game, f.machine);
        EXPECT_EQ(f.game.gremlinsLeft, 0);
        EXPECT_EQ(f.game.playerCol, 5);
        EXPECT_EQ(f.board(10, 5), PLAYER_GLYPH);
        EXPECT_EQ(f.board(10, 6), BLANK_GLYPH);
        // The step redraws the player in 15 on 0 on the new cell, whereas the encounter alone
        // leaves 14 on 7 on the old one.
        EXPECT_EQ(f.screen(10, 5), (Cell{PLAYER_GLYPH, 15, 0}));
        EXPECT_EQ(f.game.power, 10 + scaledDraw(draws, 100) + 10);
    }
    {
        SCOPED_TRACE("straight onto a gremlin at power 0: caught, drawn white at once");
        PlayerSideField f({"    GP"});
        f.game.power = 0;
        f.game.playerGlyph = PLAYER_WEAK_GLYPH;
        // lay wrote PLAYER_GLYPH to the board as well, so the cell is changed together with
        // game.playerGlyph to keep the two in agreement.
        setCell(f.game, 10, 6, PLAYER_WEAK_GLYPH);
        f.game.playerDir = DIR_LEFT;
        playerStep(f.game, f.machine);
        EXPECT_EQ(f.board(10, 6), GHOST_GLYPH);
        EXPECT_EQ(f.board(10, 5), GREMLIN_GLYPH);
        EXPECT_EQ(f.game.playerDir, DIR_NONE);
        // Compared with the game's current glyph and not a fixed one, so the check holds whichever
        // glyph the player has after the catch has changed the power.
        EXPECT_EQ(f.board(f.game.playerRow, f.game.playerCol), f.game.playerGlyph);
        EXPECT_EQ(f.screen(f.game.playerRow, f.game.playerCol), (Cell{f.game.playerGlyph, 15, 0}));
    }
    {
        SCOPED_TRACE("diagonal onto a gremlin: no meeting, both on one cell");
        // The gremlin is at (10, 5) and the player at (11, 6), so one step up-left lands on it.
        // The cell then shows the player, while slot 1 still records the gremlin there.
        PlayerSideField f({"    G", "     P"});
        f.game.playerDir = DIR_UP_LEFT;
        playerStep(f.game, f.machine);
        EXPECT_EQ(f.game.gremlinsLeft, 1);
        EXPECT_EQ(f.game.score, 10);
        EXPECT_EQ(f.game.playerRow, 10);
        EXPECT_EQ(f.game.playerCol, 5);
        EXPECT_EQ(f.game.gremlinRow[1], 10);
        EXPECT_EQ(f.game.gremlinCol[1], 5);
        EXPECT_EQ(f.board(10, 5), PLAYER_GLYPH);
    }
    {
        SCOPED_TRACE("a red gremlin at power 299: the penalty, and a second red gremlin");
        PlayerSideField f({"    RP"});
        f.game.power = 299;
        f.game.playerDir = DIR_LEFT;
        playerStep(f.game, f.machine);
        // Unlike a catch from the gremlin's side, this takes a flat 500 off with no lower limit,
        // giving -201, and the player neither moves nor leaves a ghost.
        EXPECT_EQ(f.game.power, 299 - 500);
        EXPECT_EQ(f.game.score, 10 - 800);
        EXPECT_EQ(f.game.playerCol, 6);
        EXPECT_EQ(f.game.gremlinsLeft, 2);
        EXPECT_EQ(f.game.gremlinGlyph[2], RED_GREMLIN_GLYPH);
        // The newcomer takes slot 2 on the same cell as the first red gremlin, so two slots share
        // one glyph on the board.
        EXPECT_EQ(f.game.gremlinCol[2], 5);
        EXPECT_EQ(f.game.ghostsLeft, 0);
    }
    {
        SCOPED_TRACE("a red gremlin at power 300: eaten for 300, the player stays");
        PlayerSideField f({"    RP"});
        f.game.power = 300;
        f.game.playerDir = DIR_LEFT;
        playerStep(f.game, f.machine);
        EXPECT_EQ(f.game.score, 10 + 300);
        EXPECT_EQ(f.game.gremlinsLeft, 0);
        // The player stays in column 6 although column 5 is now blank, whereas eating a plain
        // gremlin ends with the player on its cell.
        EXPECT_EQ(f.game.playerCol, 6);
        EXPECT_EQ(f.board(10, 5), BLANK_GLYPH);
        EXPECT_EQ(f.screen(10, 6), (Cell{PLAYER_GLYPH, 14, 7}));
    }
}

TEST(EncounterFromTheGremlinsSide, EatingTheLastGremlinStillLetsTheFramesStepAndStatusLineRun) {
    FacingField f;
    f.game.playerDir = DIR_RIGHT;
    f.game.keyText = "";
    RandomSource draws = f.upcoming();

    // The frame returns false even though gremlinsLeft falls to 0 during it.
    EXPECT_FALSE(playFrame(f.game, f.machine));

    EXPECT_EQ(f.game.gremlinsLeft, 0);
    EXPECT_EQ(f.game.playerCol, 6) << "the player's step ran";
    // The meeting makes the frame's first draw and adds it plus 10, and the rest of the frame
    // takes 12 off: a draw of 40 ends at 10 + 40 + 10 - 12 = 48.
    const int power = 10 + scaledDraw(draws, 100) + 10 - 12;
    EXPECT_EQ(f.game.power, power);
    EXPECT_NE(f.screenRow(1).find("POWER"), std::string::npos) << "the status line ran";
}

}  // namespace
}  // namespace vortel
