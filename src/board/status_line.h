// Row 1 of the screen: the board row with the SCORE and POWER fields.
#pragma once

#include "board/game_state.h"

namespace vortel {

class Machine;

// Called by the frame loop after the player's step.
void drawStatusLine(GameState& game, Machine& machine);

}  // namespace vortel
