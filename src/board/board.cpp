/*
 * Reads, changes and draws single cells of the Board and hands out slots of the Gremlin table.
 * Rows and columns count from 1, so column c is byte c - 1 of its row's string. The bounds test in
 * cellAt also guards setCell and drawCell. Changing a cell does not show it: the caller draws it
 * afterwards, or the screen falls behind the Board.
 */
#include "board/board.h"

#include "machine/machine.h"

namespace vortel {

Step directionStep(Direction direction) {
    switch (direction) {
        case DIR_UP:
            return {-1, 0};
        case DIR_UP_RIGHT:
            return {-1, 1};
        case DIR_RIGHT:
            return {0, 1};
        case DIR_DOWN_RIGHT:
            return {1, 1};
        case DIR_DOWN:
            return {1, 0};
        case DIR_DOWN_LEFT:
            return {1, -1};
        case DIR_LEFT:
            return {0, -1};
        case DIR_UP_LEFT:
            return {-1, -1};
        // DIR_NONE and DIR_DEAD end here, so a target worked out from the step is the mover's own
        // cell.
        default:
            return {0, 0};
    }
}

std::optional<Glyph> cellAt(const GameState& game, int row, int column) {
    if (row < 1 || row > BOARD_ROWS || column < 1) {
        return std::nullopt;
    }
    const std::string& text = game.boardRows[static_cast<std::size_t>(row)];
    // The limit is the row's actual length, which may be shorter than the screen is wide.
    if (static_cast<std::size_t>(column) > text.size()) {
        return std::nullopt;
    }
    return static_cast<Glyph>(text[static_cast<std::size_t>(column) - 1]);
}

void setCell(GameState& game, int row, int column, Glyph glyph) {
    if (!cellAt(game, row, column)) {
        return;
    }
    game.boardRows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column) - 1] =
        static_cast<char>(glyph);
}

void drawCell(const GameState& game, Machine& machine, int row, int column, int foreground,
              int background) {
    machine.console.setColour(foreground, background);
    machine.console.placeCursor(row, column);
    std::optional<Glyph> glyph = cellAt(game, row, column);
    // A cell beyond its row's end has nothing to show, and nothing is written.
    if (glyph) {
        machine.console.writeText(std::string(1, static_cast<char>(*glyph)));
    }
}

int findInRow(const GameState& game, int row, Glyph glyph) {
    if (row < 1 || row > BOARD_ROWS) {
        return 0;
    }
    std::size_t at = game.boardRows[static_cast<std::size_t>(row)].find(static_cast<char>(glyph));
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

std::string rowSlice(const GameState& game, int row, int column, int count) {
    if (row < 1 || row > BOARD_ROWS || count <= 0) {
        return {};
    }
    const std::string& text = game.boardRows[static_cast<std::size_t>(row)];
    // A window that starts left of column 1 keeps only its cells on the board.
    if (column < 1) {
        // Column -1 with count 5 asks for cells -1 to 3; count becomes 3 and cells 1 to 3 remain.
        count += column - 1;
        column = 1;
        if (count <= 0) {
            return {};
        }
    }
    if (static_cast<std::size_t>(column) > text.size()) {
        return {};
    }
    return text.substr(static_cast<std::size_t>(column) - 1, static_cast<std::size_t>(count));
}

bool isStraight(Direction direction) {
    return direction % 2 != 0;
}

int allocateGremlinSlot(const GameState& game) {
    int slot = 1;
    // Only BLANK_GLYPH marks a freed slot. With gremlinCount 3 and none freed, the search stops at
    // 4; with all 50 in use it stops at 50, which may be occupied, so the caller must check.
    while (game.gremlinGlyph[static_cast<std::size_t>(slot)] != BLANK_GLYPH &&
           slot <= game.gremlinCount && slot < LAST_GREMLIN_SLOT) {
        ++slot;
    }
    return slot;
}

int spawnRedGremlin(GameState& game, int row, int column) {
    int slot = allocateGremlinSlot(game);
    auto s = static_cast<std::size_t>(slot);
    // Slot 50 may still hold a live gremlin: then the table is full.
    if (game.gremlinGlyph[s] == GREMLIN_GLYPH || game.gremlinGlyph[s] == RED_GREMLIN_GLYPH) {
        if (slot <= game.gremlinCount && game.gremlinDir[s] != DIR_DEAD) {
            return 0;
        }
    }
    game.gremlinGlyph[s] = RED_GREMLIN_GLYPH;
    game.gremlinRow[s] = static_cast<std::int16_t>(row);
    game.gremlinCol[s] = static_cast<std::int16_t>(column);
    game.gremlinDir[s] = DIR_NONE;
    addClamped(game.gremlinsLeft, 1);
    // A reused slot lies within the count already; only a slot past the top raises it.
    if (slot > game.gremlinCount) {
        game.gremlinCount = static_cast<std::int16_t>(slot);
    }
    return slot;
}

}  // namespace vortel
