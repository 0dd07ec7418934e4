#include "gremlins/gremlin_placement.h"

#include <algorithm>

#include "board/board.h"
#include "flow/game_setup.h"
#include "machine/machine.h"
#include "sound/sound_effects.h"

namespace vortel {

namespace {

constexpr int STAR_BOX_FOREGROUND = LIGHT_BLUE;
// Every third gremlin placed earns a star box.
constexpr int GREMLINS_PER_STAR_BOX = 3;

struct StarBox {
    int slot;
    int row;
    int middleColumn;
};

// One box for each multiple of 3 a game can start with, on the grid of rows
// 7, 13, 19 and columns 8, 24, 40, 56, 72.
constexpr StarBox STAR_BOXES[] = {
    {3, 13, 40}, {6, 13, 8},   {9, 13, 72},  {12, 7, 40},  {15, 7, 56}, {18, 7, 24},  {21, 7, 8},
    {24, 7, 72}, {27, 19, 40}, {30, 19, 24}, {33, 19, 56}, {36, 19, 8}, {39, 19, 72},
};

}  // namespace

void placeGremlins(GameState& game, Machine& machine) {
    const int last = lastGremlinSlot(game);
    for (int slot = 1; slot <= last; ++slot) {
        randomEmptyCell(game, machine);
        const std::int16_t row = game.targetRow;
        const std::int16_t column = game.targetCol;
        setCell(game, row, column, GREMLIN_GLYPH);
        drawCell(game, machine, row, column, GREMLIN_FOREGROUND, BLACK);

        const auto s = static_cast<std::size_t>(slot);
        game.gremlinGlyph[s] = GREMLIN_GLYPH;
        game.gremlinRow[s] = row;
        game.gremlinCol[s] = column;
        game.gremlinDir[s] = DIR_NONE;

        if (slot % GREMLINS_PER_STAR_BOX == 0) {
            drawStarBox(game, machine, slot);
        }
    }
}

void drawStarBox(GameState& game, Machine& machine, int slot) {
    const auto* box = std::find_if(std::begin(STAR_BOXES), std::end(STAR_BOXES),
                                   [slot](const StarBox& b) { return b.slot == slot; });
    // A slot without a place on the grid gets no box.
    if (box == std::end(STAR_BOXES)) {
        return;
    }
    // Screen only: the Board keeps whatever lies under the box.
    machine.console.setColour(STAR_BOX_FOREGROUND, BLACK);
    machine.console.placeCursor(box->row, box->middleColumn - 1);
    machine.console.writeText("(*)");
    playRisingSweep(game, machine);
}

}  // namespace vortel
