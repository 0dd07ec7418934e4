// GameState: everything one run of the game knows, in one record.
//
// Created once at program start and kept until the end; every procedure of
// the game reads and changes its fields directly. The Board (boardRows) is
// the truth about what lies where; the screen mirrors it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "machine/console.h"
#include "machine/text_colours.h"

namespace vortel {

using Glyph = std::uint8_t;

// The cell alphabet (code page 437 bytes).
constexpr Glyph WALL_V_GLYPH = 186;
constexpr Glyph WALL_H_GLYPH = 205;
constexpr Glyph BLANK_GLYPH = 32;
constexpr Glyph DOT_GLYPH = 249;
constexpr Glyph PRIZE_GLYPH = 64;
constexpr Glyph GREMLIN_GLYPH = 15;
constexpr Glyph RED_GREMLIN_GLYPH = 21;
constexpr Glyph GHOST_GLYPH = 176;
constexpr Glyph PLAYER_WEAK_GLYPH = 234;
constexpr Glyph PLAYER_GLYPH = 1;
constexpr Glyph PLAYER_STRONG_GLYPH = 2;
// An unused gremlin slot.
constexpr Glyph NO_GREMLIN_GLYPH = 0;

// The colours the cells are drawn in, each on BLACK. The board's colour is
// that of the maze as loaded: walls, open floor, prizes and scenery.
constexpr int BOARD_FOREGROUND = LIGHT_GREY;
constexpr int DOT_FOREGROUND = YELLOW;
constexpr int GREMLIN_FOREGROUND = LIGHT_GREEN;
constexpr int RED_GREMLIN_FOREGROUND = LIGHT_RED;
constexpr int PLAYER_FOREGROUND = WHITE;

// Headings, clockwise from up (toward row 1).
using Direction = std::int16_t;
constexpr Direction DIR_NONE = 0;
constexpr Direction DIR_UP = 1;
constexpr Direction DIR_UP_RIGHT = 2;
constexpr Direction DIR_RIGHT = 3;
constexpr Direction DIR_DOWN_RIGHT = 4;
constexpr Direction DIR_DOWN = 5;
constexpr Direction DIR_DOWN_LEFT = 6;
constexpr Direction DIR_LEFT = 7;
constexpr Direction DIR_UP_LEFT = 8;
constexpr Direction DIR_DEAD = 9;  // a gremlin that was eaten

// The maze fills the screen.
constexpr int BOARD_ROWS = Console::ROWS;
constexpr int BOARD_COLUMNS = Console::COLUMNS;
constexpr int LAST_GREMLIN_SLOT = 50;

// The two halves of a frame, as `phase` tells them.
constexpr std::int16_t GREMLIN_PHASE = 1;
constexpr std::int16_t PLAYER_PHASE = 2;

// A key code: the character code, or 255 plus the scan code of a key that
// the keyboard reports as two characters.
using KeyCode = std::int16_t;

struct GameState {
    // The maze as read from the data file, rows 1..25 (index 0 unused).
    std::array<std::string, BOARD_ROWS + 1> mazeRows{};
    // The working Board, rows 1..25; on the title, rows 1..9 hold the logo.
    std::array<std::string, BOARD_ROWS + 1> boardRows{};

    // The Gremlin table, slots 0..50 (slot 0 never used).
    std::array<Glyph, LAST_GREMLIN_SLOT + 1> gremlinGlyph{};
    std::array<std::int16_t, LAST_GREMLIN_SLOT + 1> gremlinRow{};
    std::array<std::int16_t, LAST_GREMLIN_SLOT + 1> gremlinCol{};
    std::array<Direction, LAST_GREMLIN_SLOT + 1> gremlinDir{};
    std::int16_t gremlinCount = 0;
    std::int16_t gremlinsLeft = 0;

    std::int16_t playerRow = 0;
    std::int16_t playerCol = 0;
    Direction playerDir = DIR_NONE;
    // The player's glyph as last chosen from power; 0 until the first set-up.
    Glyph playerGlyph = 0;

    std::int16_t power = 0;
    std::int16_t score = 0;
    std::int16_t bestScore = 0;
    std::int16_t topScore = 0;
    std::int16_t prizesTaken = 0;
    std::int16_t ghostsLeft = 0;
    std::int16_t ghostCountdown = 0;

    std::int16_t soundOn = 2;
    float frameDelay = 0.25F;
    std::int16_t phase = 0;
    std::int16_t currentGremlin = 0;
    std::int16_t targetRow = 0;
    std::int16_t targetCol = 0;
    Direction lastRandomDir = DIR_NONE;

    // The last key read.
    std::string keyText;
    std::int16_t keyAscii = 0;
    std::int16_t keyUpper = 0;
    KeyCode keyCode = 0;

    // Frame pacing: the clock reading when the last pacing wait ended.
    double lastPaceTime = 0.0;
    // The title animation's strip positions, never reset during a run.
    std::int16_t lowerStripPos = 0;
    std::int16_t upperStripPos = 0;
};

// The last slot of the Gremlin table in use: gremlinCount, never beyond the table.
inline int lastGremlinSlot(const GameState& game) {
    return game.gremlinCount < LAST_GREMLIN_SLOT ? game.gremlinCount : LAST_GREMLIN_SLOT;
}

// Adds to a 16-bit counter of the game; a sum beyond the range stops at
// -32768 or 32767 instead of wrapping round.
void addClamped(std::int16_t& field, int amount);

}  // namespace vortel
