#include "gremlins/encounters.h"

#include "machine/machine.h"

namespace vortel {

// TODO(build): not built yet.
void resolveEncounter(GameState& game, Machine& machine) {
    (void)game;
    (void)machine;
}

void findGremlinAt(GameState& game) {
    (void)game;
}

}  // namespace vortel
