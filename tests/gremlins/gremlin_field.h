// Small hand-drawn boards for the gremlin tests.
//
// A picture is a list of rows laid from a given board row on, each starting at
// column 1 and padded with blanks to 80 cells; every other row is blank. The
// letters stand for the game's glyphs:
//   'G' gremlin, 'R' red gremlin (each takes the next slot, in reading order),
//   'P' the player (PLAYER_GLYPH, also the game's playerGlyph),
//   '=' WALL_H_GLYPH, '|' WALL_V_GLYPH, '.' DOT_GLYPH, 'o' GHOST_GLYPH,
//   '@' PRIZE_GLYPH, '#' scenery; anything else stands for itself.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/board.h"
#include "machine/random_source.h"
#include "support/sim_game.h"

namespace vortel {

// Screen cells in failure messages: byte, colours.
inline void PrintTo(const Cell& cell, std::ostream* out) {
    *out << "{byte " << int{cell.byte} << ", " << int{cell.foreground} << " on "
         << int{cell.background} << (cell.blink ? ", blinking}" : "}");
}

}  // namespace vortel

namespace vortel::test {

inline Glyph glyphOf(char letter) {
    switch (letter) {
        case 'G':
            return GREMLIN_GLYPH;
        case 'R':
            return RED_GREMLIN_GLYPH;
        case 'P':
            return PLAYER_GLYPH;
        case '=':
            return WALL_H_GLYPH;
        case '|':
            return WALL_V_GLYPH;
        case '.':
            return DOT_GLYPH;
        case 'o':
            return GHOST_GLYPH;
        case '@':
            return PRIZE_GLYPH;
        case '#':
            return 201;  // a box corner: scenery
        default:
            return static_cast<Glyph>(letter);
    }
}

struct Field : SimGame {
    // Lays the picture, fills the Gremlin table from it (heading 0) and puts
    // the player where 'P' stands. power starts at 10: gremlins chase.
    void lay(int firstRow, const std::vector<std::string>& picture) {
        setBoard({});
        game.gremlinCount = 0;
        game.gremlinsLeft = 0;
        game.playerGlyph = PLAYER_GLYPH;
        game.power = 10;
        game.score = 10;
        for (std::size_t i = 0; i < picture.size(); ++i) {
            const int row = firstRow + static_cast<int>(i);
            for (std::size_t j = 0; j < picture[i].size(); ++j) {
                const int column = static_cast<int>(j) + 1;
                const Glyph glyph = glyphOf(picture[i][j]);
                setCell(game, row, column, glyph);
                if (glyph == GREMLIN_GLYPH || glyph == RED_GREMLIN_GLYPH) {
                    addGremlin(glyph, row, column, DIR_NONE);
                }
                if (picture[i][j] == 'P') {
                    game.playerRow = static_cast<std::int16_t>(row);
                    game.playerCol = static_cast<std::int16_t>(column);
                }
            }
        }
    }

    void addGremlin(Glyph glyph, int row, int column, Direction dir) {
        const auto s = static_cast<std::size_t>(++game.gremlinCount);
        game.gremlinGlyph[s] = glyph;
        game.gremlinRow[s] = static_cast<std::int16_t>(row);
        game.gremlinCol[s] = static_cast<std::int16_t>(column);
        game.gremlinDir[s] = dir;
        ++game.gremlinsLeft;
    }

    // Shows every cell of the board on the screen in 7 on 0, as a game's
    // set-up would, so later changes to the screen stand out.
    void drawBoard() {
        for (int r = 1; r <= BOARD_ROWS; ++r) {
            for (int c = 1; c <= BOARD_COLUMNS; ++c) {
                drawCell(game, machine, r, c, 7, 0);
            }
        }
    }

    Glyph board(int row, int column) const { return cellAt(game, row, column).value_or(0); }
    const Cell& screen(int row, int column) const { return machine.console.cell(row, column); }

    // The generator, copied: what the game's next draws will be.
    RandomSource upcoming() const { return machine.random; }
};

// The first generator state (from 0 up) whose next draws satisfy `wanted`,
// so a test can make the game's draws come out as it needs.
inline std::uint32_t stateWhere(const std::function<bool(RandomSource&)>& wanted) {
    for (std::uint32_t s = 0; s < (1U << 24); ++s) {
        RandomSource probe;
        probe.setState(s);
        if (wanted(probe)) {
            return s;
        }
    }
    ADD_FAILURE() << "no generator state gives the draws wanted";
    return 0;
}

// floor(scale * u) of one draw.
inline int scaledDraw(RandomSource& random, int scale) {
    return static_cast<int>(floorReal(ExtendedReal(scale) * random.nextRandom()).toInt64());
}

}  // namespace vortel::test
