// The gremlins' start cells and the star boxes of a new game.
#pragma once

#include "board/game_state.h"

namespace vortel {

class Machine;

// Called once per game, as the last step of the set-up.
void placeGremlins(GameState& game, Machine& machine);

// The light-blue "(*)" of slot 3, 6, ... 39, and its rising sweep.
void drawStarBox(GameState& game, Machine& machine, int slot);

}  // namespace vortel
