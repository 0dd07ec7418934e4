/*
 * Checks how gremlins choose a heading and what the cell ahead does to their step. Most tests run
 * gremlinPhase, which goes through the slots in order: a gremlin that sees the player turns toward
 * or away from them, one without a heading draws one through randomDirection, and then it tries to
 * step. The slots share the board and the generator, so an earlier slot's move or draw affects the
 * later ones. Tests that need a certain draw set the generator state just before the call, and
 * headings are set after lay, which clears them.
 */
#include "gremlins/gremlin_movement.h"

#include <gtest/gtest.h>

#include "gremlins/gremlin_field.h"

namespace vortel {
namespace {

using test::Field;
using test::scaledDraw;
using test::stateWhere;

// Slot 1 starts heading down-left: a gremlin that sees nothing keeps that
// heading and steps down-left; one that sees the player turns and steps so.
constexpr Direction UNSEEN = DIR_DOWN_LEFT;

struct SightCase {
    const char* name;
    int firstRow;
    std::vector<std::string> picture;
    std::int16_t power;
    Direction expected;
};

// Power 50 still draws gremlins in and 51 drives them off. Looking up or down takes in the
// gremlin's column and its neighbours: going down, one wall cell there blinds it, while going up
// takes two side by side. The limit is a row and not a distance: from row 19 a player four rows
// down in row 23 is seen, but from row 20 one in row 24 is not. The row directly next to the
// gremlin is exempt from that limit.
const SightCase SIGHT_CASES[] = {
    {"row, right, through walls", 10, {"    G |=# P"}, 10, DIR_RIGHT},
    {"row, right, power 50 chases", 10, {"    G |=# P"}, 50, DIR_RIGHT},
    {"row, right, power 51 flees", 10, {"    G |=# P"}, 51, DIR_LEFT},
    {"row, left", 10, {"P|= G"}, 10, DIR_LEFT},
    {"row, left, power 51 flees", 10, {"P|= G"}, 51, DIR_RIGHT},
    {"down, same column", 10, {"    G", "", "", "    P"}, 10, DIR_DOWN},
    {"down, power 50 chases", 10, {"    G", "", "", "    P"}, 50, DIR_DOWN},
    {"down, power 51 flees", 10, {"    G", "", "", "    P"}, 51, DIR_UP},
    {"down, diagonal neighbour: steps straight", 10, {"    G", "     P"}, 10, DIR_DOWN},
    {"down, one wall cell blinds", 10, {"    G", "", "   =", "    P"}, 10, UNSEEN},
    {"down, wall and player in one window", 10, {"    G", "", "   =P"}, 10, UNSEEN},
    {"down, not blinded by walls, dots, ghosts, prizes",
     10,
     {"    G", "   | .", "   o @", "    P"},
     10,
     DIR_DOWN},
    {"up, same column", 10, {"    P", "", "", "    G"}, 10, DIR_UP},
    {"up, power 51 flees", 10, {"    P", "", "", "    G"}, 51, DIR_DOWN},
    {"up, diagonal neighbour: steps straight", 10, {"   P", "    G"}, 10, DIR_UP},
    {"up, one wall cell does not blind", 10, {"    P", "   =", "    G"}, 10, DIR_UP},
    {"up, two wall cells apart do not blind", 10, {"    P", "   = =", "", "    G"}, 10, DIR_UP},
    {"up, two wall cells right of centre blind", 10, {"    P", "    ==", "", "    G"}, 10, UNSEEN},
    {"up, two wall cells left of centre blind", 10, {"    P", "   ==", "", "    G"}, 10, UNSEEN},
    {"up, double wall and player in one window", 10, {"", "   ==P", "    G"}, 10, UNSEEN},
    {"down, row 23 is the last looked at", 19, {"    G", "", "", "", "    P"}, 10, DIR_DOWN},
    {"down, row 24 is beyond the look", 20, {"    G", "", "", "", "    P"}, 10, UNSEEN},
    {"down, from row 23 the next row is seen", 23, {"    G", "     P"}, 10, DIR_DOWN},
    {"down, from row 24 the next row is seen", 24, {"    G", "     P"}, 10, DIR_DOWN},
    {"up, row 3 is the last looked at", 3, {"    P", "", "", "", "    G"}, 10, DIR_UP},
    {"up, row 2 is beyond the look", 2, {"    P", "", "", "", "    G"}, 10, UNSEEN},
    {"up, from row 3 the next row is seen", 2, {"     P", "    G"}, 10, DIR_UP},
    {"up, from row 2 the next row is seen", 1, {"     P", "    G"}, 10, DIR_UP},
    {"column 1: the window keeps its board cells", 10, {"G", "", " P"}, 10, DIR_DOWN},
    {"row 25 looks below the board", 24, {"     P", "    G"}, 10, DIR_UP},
    {"nobody in sight", 10, {"    G"}, 10, UNSEEN},
};

TEST(GremlinSight, TurnsTowardOrAwayFromThePlayerItSees) {
    for (const SightCase& c : SIGHT_CASES) {
        SCOPED_TRACE(c.name);
        Field f;
        f.lay(c.firstRow, c.picture);
        // Slot 1 is read below, so a picture with no gremlin or more than one must stop the test
        // here.
        ASSERT_EQ(f.game.gremlinCount, 1);
        // A diagonal heading cannot be mistaken for a result of seeing the player, since sight
        // gives straight headings even for a player at a diagonal neighbour.
        f.game.gremlinDir[1] = UNSEEN;
        f.game.power = c.power;
        const int row = f.game.gremlinRow[1];
        const int column = f.game.gremlinCol[1];

        gremlinPhase(f.game, f.machine);

        EXPECT_EQ(f.game.gremlinDir[1], c.expected);
        // Turning and stepping happen in the same phase, so the position follows from the expected
        // heading: fleeing left from column 5 ends in column 4.
        const Step step = directionStep(c.expected);
        EXPECT_EQ(f.game.gremlinRow[1], row + step.row);
        EXPECT_EQ(f.game.gremlinCol[1], column + step.column);
        EXPECT_EQ(f.board(row + step.row, column + step.column), GREMLIN_GLYPH);
        // Eating and being caught both change the power, so an unchanged value shows that the move
        // stayed a plain step.
        EXPECT_EQ(f.game.power, c.power) << "no meeting";
    }
}

TEST(GremlinSight, AnUnseenHeadingLeavingTheBoardTurnsTheGremlinAside) {
    Field f;
    f.lay(1, {"    G"});
    // From row 1 this leads to row 0, off the board. The gremlin stays put and loses its heading,
    // so it has to draw a new one in a later phase.
    f.game.gremlinDir[1] = DIR_UP_RIGHT;
    gremlinPhase(f.game, f.machine);
    EXPECT_EQ(f.game.gremlinDir[1], DIR_NONE);
    EXPECT_EQ(f.game.gremlinRow[1], 1);
    EXPECT_EQ(f.board(1, 5), GREMLIN_GLYPH);
}

// The player stepped diagonally onto the gremlin: the Board shows the player
// on their shared cell, and the gremlin does not see it there.
TEST(GremlinSight, APlayerOnTheGremlinsOwnCellIsNotSeenAndIsBlankedWhenItLeaves) {
    Field f;
    f.lay(10, {"    P"});
    // addGremlin fills the slot table without touching the board, so (10, 5) goes on showing the
    // player with the gremlin underneath.
    f.addGremlin(GREMLIN_GLYPH, 10, 5, DIR_RIGHT);
    f.drawBoard();

    gremlinPhase(f.game, f.machine);

    EXPECT_EQ(f.game.gremlinCol[1], 6);
    EXPECT_EQ(f.game.gremlinDir[1], DIR_RIGHT);
    // Leaving a cell blanks it whatever it shows, so the player's glyph goes from board and screen
    // although nothing has moved the player.
    EXPECT_EQ(f.board(10, 5), BLANK_GLYPH);
    EXPECT_EQ(f.screen(10, 5), (Cell{BLANK_GLYPH, 7, 0}));
    EXPECT_EQ(f.board(10, 6), GREMLIN_GLYPH);
}

// The Board still shows the glyph the player was last drawn with; the
// gremlins look for the glyph chosen since.
TEST(GremlinSight, APlayerWhoseGlyphChangedIsInvisibleAndTurnsAGremlinAside) {
    Field f;
    f.lay(10, {"   GP"});
    // Changed after lay, so the board keeps PLAYER_GLYPH while the game looks for the strong one.
    // A gremlin that saw a player with power 400 would flee left; this one treats the old glyph as
    // an obstacle and no meeting takes place.
    f.game.playerGlyph = PLAYER_STRONG_GLYPH;
    f.game.power = 400;
    f.game.gremlinDir[1] = DIR_RIGHT;

    gremlinPhase(f.game, f.machine);

    EXPECT_EQ(f.game.gremlinDir[1], DIR_NONE);
    EXPECT_EQ(f.game.gremlinCol[1], 4);
    EXPECT_EQ(f.game.power, 400);
    EXPECT_EQ(f.game.gremlinsLeft, 1);
}

struct RandomCase {
    int vertical;    // floor(10 u) of the first accepted draw: 0, 1, 2
    int horizontal;  // of the second
    Direction expected;
};

// The first draw gives the row part (0 up, 1 level, 2 down) and the second the column part (0
// left, 1 straight, 2 right), so 2 then 0 is down-left. The pair 1 and 1 gives no direction and
// has its own test.
TEST(RandomDirection, MapsTheTwoDrawsOntoTheHeadings) {
    const RandomCase cases[] = {
        {0, 0, DIR_UP_LEFT}, {0, 1, DIR_UP},        {0, 2, DIR_UP_RIGHT}, {1, 0, DIR_LEFT},
        {1, 2, DIR_RIGHT},   {2, 0, DIR_DOWN_LEFT}, {2, 1, DIR_DOWN},     {2, 2, DIR_DOWN_RIGHT},
    };
    for (const RandomCase& c : cases) {
        SCOPED_TRACE(c.expected);
        Field f;
        f.machine.random.setState(stateWhere([&](RandomSource& r) {
            // The && matters: it evaluates left to right, so the vertical draw is taken before the
            // horizontal one, just as the game takes them.
            return scaledDraw(r, 10) == c.vertical && scaledDraw(r, 10) == c.horizontal;
        }));
        // The copy is moved on by two draws to give the state expected afterwards. It has to be
        // taken before randomDirection uses the generator.
        RandomSource after = f.upcoming();
        after.nextRandom();
        after.nextRandom();

        EXPECT_EQ(randomDirection(f.game, f.machine), c.expected);
        EXPECT_EQ(f.game.lastRandomDir, c.expected);
        EXPECT_EQ(f.machine.random.state(), after.state()) << "two draws";
    }
}

TEST(RandomDirection, RedrawsEachPartAboveTwoVerticalFirst) {
    Field f;
    // Vertical: 7, then 2 (down). Horizontal: 9, 3, then 0 (left).
    f.machine.random.setState(stateWhere([](RandomSource& r) {
        return scaledDraw(r, 10) == 7 && scaledDraw(r, 10) == 2 && scaledDraw(r, 10) == 9 &&
               scaledDraw(r, 10) == 3 && scaledDraw(r, 10) == 0;
    }));
    RandomSource after = f.upcoming();
    // Two draws for the vertical part and three for the horizontal. The three rejected values are
    // used up and do not restart the other part.
    for (int i = 0; i < 5; ++i) {
        after.nextRandom();
    }
    EXPECT_EQ(randomDirection(f.game, f.machine), DIR_DOWN_LEFT);
    EXPECT_EQ(f.machine.random.state(), after.state());
}

TEST(RandomDirection, NoHeadingDrawnRepeatsTheLastOneAndIsZeroAtFirst) {
    // Both parts come out as 1, which is within range and so is not redrawn. The previous heading
    // stands in for it.
    const std::uint32_t middle = stateWhere(
        [](RandomSource& r) { return scaledDraw(r, 10) == 1 && scaledDraw(r, 10) == 1; });
    Field f;
    f.machine.random.setState(middle);
    EXPECT_EQ(randomDirection(f.game, f.machine), DIR_NONE);

    // A remembered heading turns the same draws into a real one, which shows that the result
    // depends on lastRandomDir and not on the generator alone.
    f.game.lastRandomDir = DIR_DOWN_RIGHT;
    f.machine.random.setState(middle);
    EXPECT_EQ(randomDirection(f.game, f.machine), DIR_DOWN_RIGHT);
    EXPECT_EQ(f.game.lastRandomDir, DIR_DOWN_RIGHT);
}

TEST(GremlinPhase, AGremlinWithoutAHeadingDrawsOneAndStepsWithIt) {
    Field f;
    f.lay(10, {"    G"});
    // 2 then 1 means straight down. The gremlin is alone and sees nobody, so these are the first
    // draws of the phase.
    f.machine.random.setState(stateWhere(
        [](RandomSource& r) { return scaledDraw(r, 10) == 2 && scaledDraw(r, 10) == 1; }));
    gremlinPhase(f.game, f.machine);
    EXPECT_EQ(f.game.gremlinDir[1], DIR_DOWN);
    EXPECT_EQ(f.game.gremlinRow[1], 11);
}

TEST(GremlinPhase, ANoHeadingDrawAtProgramStartLeavesTheGremlinStanding) {
    Field f;
    f.lay(10, {"    G"});
    // With nothing remembered, 1 and 1 give DIR_NONE, and the gremlin keeps its place and its slot
    // until another phase draws again.
    f.machine.random.setState(stateWhere(
        [](RandomSource& r) { return scaledDraw(r, 10) == 1 && scaledDraw(r, 10) == 1; }));
    gremlinPhase(f.game, f.machine);
    EXPECT_EQ(f.game.gremlinDir[1], DIR_NONE);
    EXPECT_EQ(f.game.gremlinRow[1], 10);
    EXPECT_EQ(f.game.gremlinCol[1], 5);
}

TEST(GremlinStep, MovesOntoBlankFloorAndRedrawsBothCells) {
    Field f;
    f.lay(10, {"   G R"});
    f.game.gremlinDir[1] = DIR_RIGHT;
    f.game.gremlinDir[2] = DIR_DOWN;
    // Paints the board in 7 on 0 first, so the 10 on 0 and 12 on 0 checked below must come from
    // the moves themselves.
    f.drawBoard();

    gremlinPhase(f.game, f.machine);

    EXPECT_EQ(f.board(10, 4), BLANK_GLYPH);
    EXPECT_EQ(f.screen(10, 4), (Cell{BLANK_GLYPH, 7, 0}));
    EXPECT_EQ(f.board(10, 5), GREMLIN_GLYPH);
    EXPECT_EQ(f.screen(10, 5), (Cell{GREMLIN_GLYPH, 10, 0}));
    EXPECT_EQ(f.board(11, 6), RED_GREMLIN_GLYPH);
    EXPECT_EQ(f.screen(11, 6), (Cell{RED_GREMLIN_GLYPH, 12, 0}));
    EXPECT_EQ(f.screen(10, 6), (Cell{BLANK_GLYPH, 7, 0}));
    EXPECT_EQ(f.game.gremlinDir[1], DIR_RIGHT);
    EXPECT_EQ(f.game.gremlinDir[2], DIR_DOWN);
}

struct BlockCase {
    const char* name;
    char ahead;
};

// Being blocked clears the heading but draws no new one in the same phase, so the turn takes
// effect in a later one. The obstacle stays as it was.
TEST(GremlinStep, AnythingElseAheadTurnsItAsideWithoutMoving) {
    const BlockCase cases[] = {
        {"vertical wall", '|'},
        {"horizontal wall", '='},
        {"prize", '@'},
        {"gremlin", 'G'},
        {"red gremlin", 'R'},
        {"scenery", '#'},
        {"weak player glyph", static_cast<char>(PLAYER_WEAK_GLYPH)},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        Field f;
        f.lay(10, {std::string("   G") + c.ahead});
        f.game.gremlinDir[1] = DIR_RIGHT;
        // For the two gremlin cases this gives slot 2 a heading of its own. In the others slot 2
        // lies beyond gremlinCount and the value has no effect.
        f.game.gremlinDir[2] = DIR_LEFT;  // a second gremlin ahead, if any
        const std::uint32_t before = f.machine.random.state();
        gremlinPhase(f.game, f.machine);
        EXPECT_EQ(f.game.gremlinDir[1], DIR_NONE);
        EXPECT_EQ(f.game.gremlinCol[1], 4);
        EXPECT_EQ(f.board(10, 4), GREMLIN_GLYPH);
        EXPECT_EQ(f.board(10, 5), test::glyphOf(c.ahead));
        // Left out when a second gremlin is on the board, so the no-draw check covers one gremlin
        // alone.
        if (f.game.gremlinCount == 1) {
            EXPECT_EQ(f.machine.random.state(), before) << "no draw";
        }
    }
}

TEST(GremlinStep, AShortRowsEndTurnsItAside) {
    Field f;
    f.lay(10, {"   G"});
    // Board rows are indexed by their row number, so this cuts row 10 off right behind the gremlin
    // and column 5 no longer exists. The step must neither enter it nor lengthen the row.
    f.game.boardRows[10].resize(4);
    f.game.gremlinDir[1] = DIR_RIGHT;
    gremlinPhase(f.game, f.machine);
    EXPECT_EQ(f.game.gremlinDir[1], DIR_NONE);
    EXPECT_EQ(f.game.boardRows[10].size(), 4U);
}

TEST(GremlinStep, WaitsAtADotUntilTheRareDrawAbove98) {
    // This draw is rounded to the nearest whole number, not floored as in scaledDraw, so the
    // border lies between 98 and 99: 0.983 gives 98 and waits, 0.987 gives 99 and steps.
    const std::uint32_t waits = stateWhere(
        [](RandomSource& r) { return roundToInt(ExtendedReal(100) * r.nextRandom()) == 98; });
    const std::uint32_t steps = stateWhere(
        [](RandomSource& r) { return roundToInt(ExtendedReal(100) * r.nextRandom()) == 99; });

    Field f;
    f.lay(10, {"   G. "});
    f.game.gremlinDir[1] = DIR_RIGHT;
    f.drawBoard();
    f.machine.random.setState(waits);
    RandomSource afterOne = f.upcoming();
    afterOne.nextRandom();
    gremlinPhase(f.game, f.machine);
    EXPECT_EQ(f.game.gremlinCol[1], 4);
    // A dot differs from other obstacles in that the heading survives, so the gremlin tries the
    // same dot again in the next phase with a new draw.
    EXPECT_EQ(f.game.gremlinDir[1], DIR_RIGHT);
    EXPECT_EQ(f.board(10, 5), DOT_GLYPH);
    EXPECT_EQ(f.machine.random.state(), afterOne.state()) << "one draw";

    f.machine.random.setState(steps);
    gremlinPhase(f.game, f.machine);
    EXPECT_EQ(f.game.gremlinCol[1], 5);
    EXPECT_EQ(f.board(10, 5), GREMLIN_GLYPH);

    // Moving on leaves a blank: the dot is gone for good.
    gremlinPhase(f.game, f.machine);
    EXPECT_EQ(f.game.gremlinCol[1], 6);
    EXPECT_EQ(f.board(10, 5), BLANK_GLYPH);
    EXPECT_EQ(f.screen(10, 5), (Cell{BLANK_GLYPH, 7, 0}));
}

// The player's cell one step down-right, with a wall cell that keeps the
// downward look from seeing it.
TEST(GremlinStep, ADiagonalStepAgainstThePlayerDoesNothing) {
    Field f;
    // The gremlin in column 4 looks down over columns 3 to 5, and the wall in column 3 blinds it.
    // Without the wall it would turn straight down and the diagonal step would go untested.
    f.lay(10, {"   G", "  = P"});
    f.game.gremlinDir[1] = DIR_DOWN_RIGHT;
    // At power 0 a real meeting would catch the player, so the unchanged score, power and ghost
    // count show that none took place.
    f.game.power = 0;
    gremlinPhase(f.game, f.machine);
    EXPECT_EQ(f.game.gremlinDir[1], DIR_DOWN_RIGHT);
    EXPECT_EQ(f.game.gremlinRow[1], 10);
    EXPECT_EQ(f.game.power, 0);
    EXPECT_EQ(f.game.score, 10);
    EXPECT_EQ(f.board(11, 5), PLAYER_GLYPH);
    EXPECT_EQ(f.game.ghostsLeft, 0);
}

// Both gremlins head for column 5. Slot 1 goes first and takes it, so slot 2 finds a gremlin ahead
// and turns aside, and no cell is claimed twice.
TEST(GremlinPhase, EachGremlinSeesTheMovesOfTheOnesBefore) {
    Field f;
    f.lay(10, {"   G G"});
    f.game.gremlinDir[1] = DIR_RIGHT;
    f.game.gremlinDir[2] = DIR_LEFT;
    gremlinPhase(f.game, f.machine);
    EXPECT_EQ(f.game.gremlinCol[1], 5);
    EXPECT_EQ(f.game.gremlinCol[2], 6);
    EXPECT_EQ(f.game.gremlinDir[2], DIR_NONE);
    EXPECT_EQ(f.game.phase, 1);
}

TEST(GremlinPhase, SkipsDeadSlots) {
    Field f;
    f.lay(10, {"   G"});
    // These four values are the state of an eaten gremlin. The board is left as laid, so the glyph
    // at (10, 4) belongs to no slot and must stay there unmoved.
    f.game.gremlinGlyph[1] = BLANK_GLYPH;
    f.game.gremlinRow[1] = 1;
    f.game.gremlinCol[1] = 1;
    f.game.gremlinDir[1] = DIR_DEAD;
    const std::uint32_t before = f.machine.random.state();
    gremlinPhase(f.game, f.machine);
    EXPECT_EQ(f.game.gremlinDir[1], DIR_DEAD);
    EXPECT_EQ(f.board(1, 1), BLANK_GLYPH);
    EXPECT_EQ(f.board(10, 4), GREMLIN_GLYPH);
    EXPECT_EQ(f.machine.random.state(), before);
}

// Gremlin in slot 1 keeps bumping the ghost to its right.
struct GhostField : Field {
    GhostField() {
        lay(10, {"   Go"});
        game.gremlinDir[1] = DIR_RIGHT;
        drawBoard();
    }
};

// A bump lowers the countdown and keeps the heading, so one gremlin can work through it alone.
// From 10, nine bumps leave 1, and the tenth reaches 0 and turns the ghost into a red gremlin.
TEST(GhostBumps, NineBumpsCountDownTheTenthWakesARedGremlinUndrawn) {
    GhostField f;
    f.game.ghostCountdown = 10;
    for (int bump = 1; bump <= 9; ++bump) {
        gremlinPhase(f.game, f.machine);
        EXPECT_EQ(f.game.ghostCountdown, 10 - bump);
        EXPECT_EQ(f.board(10, 5), GHOST_GLYPH);
        EXPECT_EQ(f.game.gremlinDir[1], DIR_RIGHT) << "keeps bumping";
    }
    EXPECT_EQ(f.game.gremlinCount, 1);

    gremlinPhase(f.game, f.machine);
    EXPECT_EQ(f.game.ghostCountdown, 0);
    EXPECT_EQ(f.board(10, 5), RED_GREMLIN_GLYPH);
    EXPECT_EQ(f.screen(10, 5), (Cell{GHOST_GLYPH, 7, 0})) << "not drawn until it moves";
    EXPECT_EQ(f.game.gremlinCount, 2);
    EXPECT_EQ(f.game.gremlinsLeft, 2);
    EXPECT_EQ(f.game.gremlinGlyph[2], RED_GREMLIN_GLYPH);
    EXPECT_EQ(f.game.gremlinRow[2], 10);
    EXPECT_EQ(f.game.gremlinCol[2], 5);
    // Had the phase gone on to slot 2, the newcomer would have drawn a heading at once. It waits
    // because the slot was added beyond the range this phase covers.
    EXPECT_EQ(f.game.gremlinDir[2], DIR_NONE) << "born above the phase's last slot";
    EXPECT_EQ(f.game.gremlinCol[1], 4);
}

// The countdown is not restarted by a waking and goes on below zero, so 0 becomes -1 and -5
// becomes -6, and the ghost still wakes.
TEST(GhostBumps, OnceCountedDownEveryBumpWakesItsGhost) {
    for (std::int16_t countdown : {1, 0, -5}) {
        SCOPED_TRACE(countdown);
        GhostField f;
        f.game.ghostCountdown = countdown;
        gremlinPhase(f.game, f.machine);
        EXPECT_EQ(f.game.ghostCountdown, countdown - 1);
        EXPECT_EQ(f.board(10, 5), RED_GREMLIN_GLYPH);
        EXPECT_EQ(f.game.gremlinsLeft, 2);
    }
}

TEST(GhostBumps, AWokenGhostReusesAFreedSlotAndMovesThisFrameWhenItComesLater) {
    GhostField f;
    f.addGremlin(GREMLIN_GLYPH, 1, 1, DIR_DEAD);  // slot 2, eaten earlier
    f.game.gremlinGlyph[2] = BLANK_GLYPH;
    // addGremlin counted the dead slot as a living gremlin, so the number is put back.
    // gremlinCount stays at 2, which keeps slot 2 within the range this phase covers.
    f.game.gremlinsLeft = 1;
    f.game.ghostCountdown = 1;
    // The newcomer's first heading: down.
    f.machine.random.setState(stateWhere(
        [](RandomSource& r) { return scaledDraw(r, 10) == 2 && scaledDraw(r, 10) == 1; }));

    gremlinPhase(f.game, f.machine);

    EXPECT_EQ(f.game.gremlinCount, 2);
    EXPECT_EQ(f.game.gremlinsLeft, 2);
    EXPECT_EQ(f.game.gremlinGlyph[2], RED_GREMLIN_GLYPH);
    EXPECT_EQ(f.game.gremlinDir[2], DIR_DOWN);
    EXPECT_EQ(f.game.gremlinRow[2], 11);
    // The ghost's cell goes from ghost to red gremlin to blank within one phase, because the
    // newcomer wakes and steps away before it ends.
    EXPECT_EQ(f.board(10, 5), BLANK_GLYPH);
    EXPECT_EQ(f.screen(10, 5), (Cell{BLANK_GLYPH, 7, 0}));
    EXPECT_EQ(f.screen(11, 5), (Cell{RED_GREMLIN_GLYPH, 12, 0}));
}

TEST(GhostBumps, WithAllFiftySlotsLiveTheGhostStaysAGhost) {
    GhostField f;
    // Slots 2..50 stand in a walled-in row of their own.
    for (int slot = 2; slot <= LAST_GREMLIN_SLOT; ++slot) {
        // The slot number doubles as the column, which places slots 2 to 50 side by side. The
        // table and the board are filled separately, since addGremlin leaves the board alone.
        f.addGremlin(GREMLIN_GLYPH, 20, slot, DIR_NONE);
        setCell(f.game, 20, slot, GREMLIN_GLYPH);
    }
    // Every gremlin of the row only ever faces scenery or a neighbour.
    for (int column = 1; column <= LAST_GREMLIN_SLOT + 1; ++column) {
        setCell(f.game, 19, column, '#');
        setCell(f.game, 21, column, '#');
    }
    setCell(f.game, 20, 1, '#');
    setCell(f.game, 20, LAST_GREMLIN_SLOT + 1, '#');
    f.game.ghostCountdown = 1;

    gremlinPhase(f.game, f.machine);

    // The bump still counts even though no slot is free. The ghost stays on the board, and neither
    // the slot count nor the number of living gremlins passes LAST_GREMLIN_SLOT.
    EXPECT_EQ(f.game.ghostCountdown, 0);
    EXPECT_EQ(f.board(10, 5), GHOST_GLYPH);
    EXPECT_EQ(f.game.gremlinCount, LAST_GREMLIN_SLOT);
    EXPECT_EQ(f.game.gremlinsLeft, LAST_GREMLIN_SLOT);
}

}  // namespace
}  // namespace vortel
