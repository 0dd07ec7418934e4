// The meeting of the player and one gremlin: caught or eaten.
#pragma once

#include "board/game_state.h"

namespace vortel {

class Machine;

// Below this power a red gremlin wins any meeting, and a player who runs
// into one pays for it without a meeting (the player's step).
constexpr std::int16_t RED_GREMLIN_POWER = 300;

// Started by a gremlin (GREMLIN_PHASE, slot in currentGremlin) or by the player (PLAYER_PHASE);
// the meeting's cell is in targetRow, targetCol. Leaves there the cell the player stands on next.
void resolveEncounter(GameState& game, Machine& machine);

// currentGremlin = the lowest slot 1..gremlinCount at targetRow, targetCol (0 if none).
void findGremlinAt(GameState& game);

}  // namespace vortel
