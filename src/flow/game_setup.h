// The set-up of every game, and the random search for a blank cell.
#pragma once

#include "board/game_state.h"

namespace vortel {

class Machine;

// Called before every game: the maze, the dots, the player and the gremlins.
void setUpGame(GameState& game, Machine& machine);

// targetRow, targetCol = a random blank cell in rows 3..23, columns 3..78.
void randomEmptyCell(GameState& game, Machine& machine);

}  // namespace vortel
