#include "board/player_movement.h"

#include "machine/machine.h"

namespace vortel {

// TODO(build): not built yet.
void playerStep(GameState& game, Machine& machine) {
    (void)game;
    (void)machine;
}

}  // namespace vortel
