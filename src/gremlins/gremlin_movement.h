// The gremlin phase: sight, chase and flight, random headings, steps, ghosts that wake.
#pragma once

#include "board/game_state.h"

namespace vortel {

class Machine;

// Called by the frame loop once at the start of every frame.
void gremlinPhase(GameState& game, Machine& machine);

// A random heading 1..8 (a draw of no heading repeats lastRandomDir).
Direction randomDirection(GameState& game, Machine& machine);

}  // namespace vortel
