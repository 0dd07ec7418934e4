// The player's step of every frame and what each cell does to power and score.
#pragma once

#include "board/game_state.h"

namespace vortel {

class Machine;

// Called by the frame loop once per frame, after applyCommand.
void playerStep(GameState& game, Machine& machine);

}  // namespace vortel
