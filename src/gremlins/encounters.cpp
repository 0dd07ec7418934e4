#include "gremlins/encounters.h"

#include "board/board.h"
#include "flow/game_setup.h"
#include "machine/machine.h"
#include "sound/sound_effects.h"

namespace vortel {

namespace {

// Ghost bumps after a catch before a bumped ghost wakes.
constexpr std::int16_t GHOST_WAKE_BUMPS = 10;

constexpr int CATCH_SCORE = -500;
constexpr int EAT_SCORE = 100;
constexpr int RED_GREMLIN_BONUS = 200;
// A caught player restarts with power - floor(200 u) + 100, or 50 if below 0.
constexpr ExtendedReal CATCH_POWER_SPREAD = 200;
constexpr int CATCH_POWER_BASE = 100;
constexpr std::int16_t CATCH_POWER_FLOOR = 50;
// Eating gives power + floor(100 u) + 10.
constexpr ExtendedReal EAT_POWER_SPREAD = 100;
constexpr int EAT_POWER_BASE = 10;

// Colours (foreground, background) of the meeting.
constexpr int CAUGHT_FOREGROUND = BLACK;
constexpr int CAUGHT_BACKGROUND = RED;
constexpr int RESTART_FOREGROUND = WHITE;
constexpr int RESTART_BACKGROUND = BLUE;
constexpr int EATEN_FOREGROUND = YELLOW;
constexpr int EATEN_BACKGROUND = LIGHT_GREY;

void playerCaught(GameState& game, Machine& machine) {
    drawCell(game, machine, game.playerRow, game.playerCol, CAUGHT_FOREGROUND, CAUGHT_BACKGROUND);
    addClamped(game.score, CATCH_SCORE);
    const ExtendedReal u = machine.random.nextRandom();
    addClamped(game.power,
               CATCH_POWER_BASE - static_cast<int>(floorReal(CATCH_POWER_SPREAD * u).toInt64()));
    // The ghost is on the Board only; the screen keeps the caught player in red.
    setCell(game, game.playerRow, game.playerCol, GHOST_GLYPH);
    addClamped(game.ghostsLeft, 1);
    game.ghostCountdown = GHOST_WAKE_BUMPS;

    randomEmptyCell(game, machine);
    game.playerRow = game.targetRow;
    game.playerCol = game.targetCol;
    game.playerDir = DIR_NONE;
    playFallingSweep(game, machine);
    // The glyph from before the catch; the player's step picks the new one.
    setCell(game, game.playerRow, game.playerCol, game.playerGlyph);
    if (game.power < 0) {
        game.power = CATCH_POWER_FLOOR;
    }
    drawCell(game, machine, game.playerRow, game.playerCol, RESTART_FOREGROUND, RESTART_BACKGROUND);
    ringBell(game, machine);
}

void gremlinEaten(GameState& game, Machine& machine, std::size_t g) {
    ringBell(game, machine);
    drawCell(game, machine, game.playerRow, game.playerCol, EATEN_FOREGROUND, EATEN_BACKGROUND);
    if (game.gremlinGlyph[g] == RED_GREMLIN_GLYPH) {
        addClamped(game.score, RED_GREMLIN_BONUS);
    }
    addClamped(game.score, EAT_SCORE);
    const ExtendedReal u = machine.random.nextRandom();
    addClamped(game.power,
               static_cast<int>(floorReal(EAT_POWER_SPREAD * u).toInt64()) + EAT_POWER_BASE);
    addClamped(game.gremlinsLeft, -1);

    setCell(game, game.gremlinRow[g], game.gremlinCol[g], BLANK_GLYPH);
    drawCell(game, machine, game.gremlinRow[g], game.gremlinCol[g], BOARD_FOREGROUND, BLACK);
    // Dead, parked at (1, 1): the slot waits to be reused by a new gremlin.
    game.gremlinGlyph[g] = BLANK_GLYPH;
    game.gremlinRow[g] = 1;
    game.gremlinCol[g] = 1;
    game.gremlinDir[g] = DIR_DEAD;
    ringBell(game, machine);
}

}  // namespace

void resolveEncounter(GameState& game, Machine& machine) {
    if (game.phase == PLAYER_PHASE) {
        findGremlinAt(game);
    }
    const int slot = game.currentGremlin;
    // A gremlin glyph that no live slot holds is no gremlin: nothing happens,
    // and the meeting's cell stays in targetRow, targetCol for the player.
    if (slot < 1 || slot > LAST_GREMLIN_SLOT) {
        return;
    }
    const auto g = static_cast<std::size_t>(slot);
    if (game.gremlinDir[g] == DIR_DEAD) {
        return;
    }

    if (game.gremlinGlyph[g] == RED_GREMLIN_GLYPH && game.power < RED_GREMLIN_POWER) {
        game.power = 0;
    }
    if (game.power <= 0) {
        playerCaught(game, machine);
    } else {
        gremlinEaten(game, machine, g);
    }
}

void findGremlinAt(GameState& game) {
    game.currentGremlin = 0;
    // Dead slots are searched too; they are parked at (1, 1).
    const int last = lastGremlinSlot(game);
    for (int i = 1; i <= last; ++i) {
        const auto s = static_cast<std::size_t>(i);
        if (game.gremlinRow[s] == game.targetRow && game.gremlinCol[s] == game.targetCol) {
            game.currentGremlin = static_cast<std::int16_t>(i);
            return;
        }
    }
}

}  // namespace vortel
