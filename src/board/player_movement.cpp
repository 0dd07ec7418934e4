#include "board/player_movement.h"

#include "board/board.h"
#include "gremlins/encounters.h"
#include "machine/machine.h"
#include "sound/sound_effects.h"

namespace vortel {

namespace {

constexpr int STAND_STILL_COST = -1;
constexpr int WALL_COST = -2;
constexpr int FLOOR_COST = -12;
constexpr int DOT_POWER = 15;
constexpr int DOT_SCORE = 5;
constexpr int PRIZE_POWER = 200;
// A player with no power left gets exactly this from a prize.
constexpr std::int16_t PRIZE_POWER_FROM_EMPTY = 200;
constexpr int PRIZE_SCORE = 50;
// Below RED_GREMLIN_POWER, running into a red gremlin costs power and points
// and breeds another.
constexpr int RED_GREMLIN_POWER_COST = -500;
constexpr int RED_GREMLIN_SCORE_COST = -800;
// Above it the player is strong; below 1 the player is weak. The face turns
// strong at the line where red gremlins stop winning.
constexpr std::int16_t STRONG_POWER = RED_GREMLIN_POWER;

Glyph glyphForPower(std::int16_t power) {
    if (power < 1) {
        return PLAYER_WEAK_GLYPH;
    }
    return power > STRONG_POWER ? PLAYER_STRONG_GLYPH : PLAYER_GLYPH;
}

void takePrize(GameState& game, Machine& machine) {
    if (game.power > 0) {
        addClamped(game.power, PRIZE_POWER);
    } else {
        game.power = PRIZE_POWER_FROM_EMPTY;
    }
    playRisingSweep(game, machine);
    addClamped(game.score, PRIZE_SCORE);
    addClamped(game.prizesTaken, 1);
}

// A weak player bumping a red gremlin: the penalty, and a second red gremlin
// on the same cell (none when the table is full). The Board already shows one.
void redGremlinPenalty(GameState& game, Machine& machine) {
    playAlarm(game, machine);
    addClamped(game.power, RED_GREMLIN_POWER_COST);
    addClamped(game.score, RED_GREMLIN_SCORE_COST);
    ringBell(game, machine);
    drawCell(game, machine, game.targetRow, game.targetCol, RED_GREMLIN_FOREGROUND, BLACK);
    spawnRedGremlin(game, game.targetRow, game.targetCol);
}

// What the target cell does; true when the player moves onto it.
bool cellEffect(GameState& game, Machine& machine, std::optional<Glyph> target) {
    // The tests run in this order: with heading 0 the target is the player's
    // own cell, which costs only while it still holds the current glyph.
    if (target == game.playerGlyph) {
        addClamped(game.power, STAND_STILL_COST);
        return false;
    }
    if (!target) {
        return false;
    }
    switch (*target) {
        case WALL_V_GLYPH:
        case WALL_H_GLYPH:
            addClamped(game.power, WALL_COST);
            return false;
        case BLANK_GLYPH:
            addClamped(game.power, FLOOR_COST);
            return true;
        case DOT_GLYPH:
            addClamped(game.power, DOT_POWER);
            addClamped(game.score, DOT_SCORE);
            playClick(game, machine);
            return true;
        case PRIZE_GLYPH:
            takePrize(game, machine);
            return true;
        case GREMLIN_GLYPH:
            // Only a straight step meets the gremlin; a diagonal one shares its cell.
            if (isStraight(game.playerDir)) {
                resolveEncounter(game, machine);
            }
            return true;
        case RED_GREMLIN_GLYPH:
            if (game.power < RED_GREMLIN_POWER) {
                redGremlinPenalty(game, machine);
            } else {
                resolveEncounter(game, machine);
            }
            return false;
        default:
            return false;  // scenery and ghosts block at no cost
    }
}

}  // namespace

void playerStep(GameState& game, Machine& machine) {
    const Step step = directionStep(game.playerDir);
    game.targetRow = static_cast<std::int16_t>(game.playerRow + step.row);
    game.targetCol = static_cast<std::int16_t>(game.playerCol + step.column);
    const bool moves = cellEffect(game, machine, cellAt(game, game.targetRow, game.targetCol));

    game.playerGlyph = glyphForPower(game.power);
    if (!moves) {
        return;  // a new glyph shows only after the next move
    }
    // After a catch the encounter has already moved the player and the
    // target to the new cell, so this redraws the player there.
    setCell(game, game.playerRow, game.playerCol, BLANK_GLYPH);
    setCell(game, game.targetRow, game.targetCol, game.playerGlyph);
    drawCell(game, machine, game.playerRow, game.playerCol, BOARD_FOREGROUND, BLACK);
    game.playerRow = game.targetRow;
    game.playerCol = game.targetCol;
    drawCell(game, machine, game.playerRow, game.playerCol, PLAYER_FOREGROUND, BLACK);
}

}  // namespace vortel
