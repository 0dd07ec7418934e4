// VORTEL.TOP: the best score of all runs, with the date and time it was saved.
#pragma once

#include "board/game_state.h"

namespace vortel {

class Machine;

// Never fails: a missing or damaged file leaves topScore as it was.
void readTopScore(GameState& game, Machine& machine);

// Replaces the file with the one record line of topScore, unless the file
// holds as high a score by then (another game in the same directory saved
// it meanwhile). Holds the file against other games from the re-read to
// the end of the write.
void writeTopScore(GameState& game, Machine& machine);

// The write itself: the one record line of topScore replaces the file.
void writeTopScoreLine(GameState& game, Machine& machine);

}  // namespace vortel
