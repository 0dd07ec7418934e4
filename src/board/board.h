// Operations on the Board and the Gremlin table shared by every subsystem.
#pragma once

#include <optional>
#include <string>

#include "board/game_state.h"

namespace vortel {

class Machine;

struct Step {
    int row;
    int column;
};
// The row and column step of a heading; 0, 0 for any code outside 1..8.
Step directionStep(Direction direction);

// The glyph at a cell; nothing for a row outside 1..25 or a column outside
// the row (column 0 included).
std::optional<Glyph> cellAt(const GameState& game, int row, int column);
// Replaces the byte at a cell; a cell outside its row is left alone.
void setCell(GameState& game, int row, int column, Glyph glyph);
// Shows the Board's glyph of a cell in the given colours.
void drawCell(const GameState& game, Machine& machine, int row, int column, int foreground,
              int background);
// The column of the first cell of the row holding `glyph`, or 0.
int findInRow(const GameState& game, int row, Glyph glyph);
// Up to `count` cells of the row from `column` on; shorter at the row's end,
// empty beyond it or outside the board.
std::string rowSlice(const GameState& game, int row, int column, int count);

// True for an odd code: the straight headings 1, 3, 5, 7.
bool isStraight(Direction direction);
// A freed slot below the top, else the next slot above gremlinCount, at most 50.
int allocateGremlinSlot(const GameState& game);
// A new red gremlin in the table at (row, column), heading 0; counted in
// gremlinsLeft. Writes neither the Board nor the screen. Returns its slot, or
// 0 when all 50 slots hold live gremlins: then no gremlin is born, and the
// caller must not put a gremlin glyph on the Board for it.
int spawnRedGremlin(GameState& game, int row, int column);

}  // namespace vortel
