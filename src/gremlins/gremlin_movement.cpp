#include "gremlins/gremlin_movement.h"

#include "machine/machine.h"

namespace vortel {

// TODO(build): not built yet.
void gremlinPhase(GameState& game, Machine& machine) {
    (void)game;
    (void)machine;
}

Direction randomDirection(GameState& game, Machine& machine) {
    (void)game;
    (void)machine;
    return DIR_NONE;
}

}  // namespace vortel
