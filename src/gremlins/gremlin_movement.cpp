#include "gremlins/gremlin_movement.h"

#include <string>

#include "board/board.h"
#include "gremlins/encounters.h"
#include "machine/machine.h"

namespace vortel {

namespace {

// Gremlins that see a player stronger than this turn away instead of chasing.
constexpr std::int16_t FLEE_POWER = 50;
// The column looks reach down to this row and up to that one; the row right
// next to the gremlin is looked at even beyond them.
constexpr int LAST_ROW_LOOKED_DOWN = 23;
constexpr int LAST_ROW_LOOKED_UP = 3;
// A gremlin facing a dot steps onto it only when round(100 u) is above this.
constexpr int DOT_STEP_THRESHOLD = 98;
constexpr ExtendedReal DOT_STEP_SCALE = 100;
// A random heading's vertical and horizontal parts: floor(10 u) of 0, 1, 2.
constexpr ExtendedReal UNIT_STEP_SCALE = 10;
constexpr ExtendedReal UNIT_STEP_MOST = 2;
// Reversing a heading: the opposite code lies four further round the clock.
constexpr Direction HALF_TURN = 4;

bool holds(const std::string& window, Glyph glyph) {
    return window.find(static_cast<char>(glyph)) != std::string::npos;
}

// The three cells of row k centred on the gremlin's column.
std::string sightWindow(const GameState& game, int row, int column) {
    return rowSlice(game, row, column - 1, 3);
}

// Down the column: one horizontal wall cell in the window blinds it.
bool seesPlayerBelow(const GameState& game, int row, int column) {
    for (int k = row + 1;; ++k) {
        const std::string window = sightWindow(game, k, column);
        if (holds(window, WALL_H_GLYPH)) {
            return false;
        }
        if (holds(window, game.playerGlyph)) {
            return true;
        }
        if (k >= LAST_ROW_LOOKED_DOWN) {
            return false;
        }
    }
}

// Up the column: only two horizontal wall cells side by side blind it.
bool seesPlayerAbove(const GameState& game, int row, int column) {
    const std::string doubleWall(2, static_cast<char>(WALL_H_GLYPH));
    for (int k = row - 1;; --k) {
        const std::string window = sightWindow(game, k, column);
        if (window.find(doubleWall) != std::string::npos) {
            return false;
        }
        if (holds(window, game.playerGlyph)) {
            return true;
        }
        if (k <= LAST_ROW_LOOKED_UP) {
            return false;
        }
    }
}

// Sets the heading toward a player in sight; returns it, or 0 when unseen.
Direction lookForPlayer(GameState& game, std::size_t g, int row, int column) {
    Direction seen = DIR_NONE;
    // Along the row the gremlin sees straight through walls.
    const int p = findInRow(game, row, game.playerGlyph);
    if (p > column) {
        seen = DIR_RIGHT;
    }
    if (p != 0 && p < column) {
        seen = DIR_LEFT;
    }
    if (seen == DIR_NONE && seesPlayerBelow(game, row, column)) {
        seen = DIR_DOWN;
    }
    if (seen == DIR_NONE && seesPlayerAbove(game, row, column)) {
        seen = DIR_UP;
    }
    if (seen != DIR_NONE) {
        game.gremlinDir[g] = seen;
    }
    return seen;
}

// -1, 0 or +1, each as likely: floor(10 u) drawn again while above 2.
int drawUnitStep(Machine& machine) {
    for (;;) {
        const ExtendedReal part = floorReal(UNIT_STEP_SCALE * machine.random.nextRandom());
        if (part <= UNIT_STEP_MOST) {
            return static_cast<int>(part.toInt64()) - 1;
        }
    }
}

void moveGremlin(GameState& game, Machine& machine, std::size_t g, int row, int column) {
    // Whatever lay here before the gremlin came is not restored.
    setCell(game, game.gremlinRow[g], game.gremlinCol[g], BLANK_GLYPH);
    drawCell(game, machine, game.gremlinRow[g], game.gremlinCol[g], BOARD_FOREGROUND, BLACK);
    game.gremlinRow[g] = static_cast<std::int16_t>(row);
    game.gremlinCol[g] = static_cast<std::int16_t>(column);
    setCell(game, row, column, game.gremlinGlyph[g]);
    const int foreground =
        game.gremlinGlyph[g] == RED_GREMLIN_GLYPH ? RED_GREMLIN_FOREGROUND : GREMLIN_FOREGROUND;
    drawCell(game, machine, row, column, foreground, BLACK);
}

// A bump against a ghost counts down; once the count is used up the ghost
// wakes as a red gremlin, left undrawn until it first moves.
void bumpGhost(GameState& game, int row, int column) {
    addClamped(game.ghostCountdown, -1);
    if (game.ghostCountdown >= 1) {
        return;
    }
    // With the table full the ghost cannot wake and stays a ghost.
    if (spawnRedGremlin(game, row, column) != 0) {
        setCell(game, row, column, RED_GREMLIN_GLYPH);
    }
}

void visitGremlin(GameState& game, Machine& machine, std::size_t g) {
    game.targetRow = game.gremlinRow[g];
    game.targetCol = game.gremlinCol[g];
    if (game.gremlinDir[g] >= DIR_DEAD) {
        return;
    }

    const Direction seen = lookForPlayer(game, g, game.targetRow, game.targetCol);
    if (seen != DIR_NONE && game.power > FLEE_POWER) {
        Direction& dir = game.gremlinDir[g];
        dir = dir > HALF_TURN ? static_cast<Direction>(dir - HALF_TURN)
                              : static_cast<Direction>(dir + HALF_TURN);
    }

    if (game.gremlinDir[g] == DIR_NONE) {
        game.gremlinDir[g] = randomDirection(game, machine);
        if (game.gremlinDir[g] == DIR_NONE) {
            return;
        }
    }

    const Direction dir = game.gremlinDir[g];
    const Step step = directionStep(dir);
    addClamped(game.targetRow, step.row);
    addClamped(game.targetCol, step.column);
    const int row = game.targetRow;
    const int column = game.targetCol;
    const std::optional<Glyph> ahead = cellAt(game, row, column);

    if (ahead == BLANK_GLYPH) {
        moveGremlin(game, machine, g, row, column);
    } else if (ahead == DOT_GLYPH) {
        // Mostly the gremlin waits at a dot; now and then it steps onto it.
        const ExtendedReal u = machine.random.nextRandom();
        if (roundToInt(DOT_STEP_SCALE * u) > DOT_STEP_THRESHOLD) {
            moveGremlin(game, machine, g, row, column);
        }
    } else if (ahead == game.playerGlyph) {
        // Only a straight push counts as a meeting; the gremlin keeps its place.
        if (isStraight(dir)) {
            resolveEncounter(game, machine);
        }
    } else if (ahead == GHOST_GLYPH) {
        bumpGhost(game, row, column);
    } else {
        game.gremlinDir[g] = DIR_NONE;
    }
}

}  // namespace

void gremlinPhase(GameState& game, Machine& machine) {
    game.phase = GREMLIN_PHASE;
    // Gremlins born above this slot during the phase first move next frame.
    const int last = lastGremlinSlot(game);
    for (int g = 1; g <= last; ++g) {
        game.currentGremlin = static_cast<std::int16_t>(g);
        visitGremlin(game, machine, static_cast<std::size_t>(g));
    }
}

Direction randomDirection(GameState& game, Machine& machine) {
    // Rows dy = -1, 0, +1; columns dx = -1, 0, +1; the middle repeats the last.
    static constexpr Direction HEADINGS[3][3] = {
        {DIR_UP_LEFT, DIR_UP, DIR_UP_RIGHT},
        {DIR_LEFT, DIR_NONE, DIR_RIGHT},
        {DIR_DOWN_LEFT, DIR_DOWN, DIR_DOWN_RIGHT},
    };
    const int dy = drawUnitStep(machine);
    const int dx = drawUnitStep(machine);
    if (dy != 0 || dx != 0) {
        game.lastRandomDir = HEADINGS[dy + 1][dx + 1];
    }
    return game.lastRandomDir;
}

}  // namespace vortel
