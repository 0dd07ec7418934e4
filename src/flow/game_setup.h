// The set-up of every game, and the random search for a blank cell.
#pragma once

#include "board/game_state.h"

namespace vortel {

class Machine;

// Called before every game: the maze, the dots, the player and the gremlins.
void setUpGame(GameState& game, Machine& machine);

// targetRow, targetCol = a random blank cell in the search area.
void randomEmptyCell(GameState& game, Machine& machine);

// The area the random blank cells are drawn from: rows 3..23, columns 3..78.
constexpr int SEARCH_FIRST_ROW = 3;
constexpr int SEARCH_LAST_ROW = 23;
constexpr int SEARCH_FIRST_COLUMN = 3;
constexpr int SEARCH_LAST_COLUMN = 78;

// One gremlin for every 100 points of the game before, 5 to 40 of them.
constexpr std::int16_t FEWEST_GREMLINS = 5;
constexpr std::int16_t MOST_GREMLINS = 40;
constexpr int DOTS_PER_GAME = 100;
// The blank cells of the search area a set-up may fill: the dots, the player
// and the most gremlins. A maze with fewer would leave the search looking
// for ever.
constexpr int BLANK_CELLS_PER_GAME = DOTS_PER_GAME + 1 + MOST_GREMLINS;

}  // namespace vortel
