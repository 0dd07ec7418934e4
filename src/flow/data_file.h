// VORTEL.DAT: the title logo and the maze.
#pragma once

#include <string>

#include "board/game_state.h"

namespace vortel {

class Machine;

inline constexpr const char* DATA_FILE_NAME = "VORTEL.DAT";

// Opens VORTEL.DAT as file 1; a failure is not trapped.
void openDataFile(Machine& machine);

// The next logo field of file 1.
std::string readLogoLine(Machine& machine);

// Reads lines 10 to 46 into mazeRows; false for a bad marker line (or a maze
// without room for a game's dots, player and gremlins).
bool loadMaze(GameState& game, Machine& machine);

}  // namespace vortel
