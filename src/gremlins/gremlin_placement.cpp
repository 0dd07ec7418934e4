#include "gremlins/gremlin_placement.h"

#include "machine/machine.h"

namespace vortel {

// TODO(build): not built yet.
void placeGremlins(GameState& game, Machine& machine) {
    (void)game;
    (void)machine;
}

void drawStarBox(GameState& game, Machine& machine, int slot) {
    (void)game;
    (void)machine;
    (void)slot;
}

}  // namespace vortel
