// VORTEL.TOP: the best score of all runs, with the date and time it was saved.
#pragma once

#include "board/game_state.h"

namespace vortel {

class Machine;

// Never fails: a missing or damaged file leaves topScore as it was.
void readTopScore(GameState& game, Machine& machine);

// Replaces the file with the one record line of topScore.
void writeTopScore(GameState& game, Machine& machine);

}  // namespace vortel
