#include "flow/game_setup.h"

#include "machine/machine.h"

namespace vortel {

// TODO(build): not built yet.
void setUpGame(GameState& game, Machine& machine) {
    (void)game;
    (void)machine;
}

void randomEmptyCell(GameState& game, Machine& machine) {
    (void)game;
    (void)machine;
}

}  // namespace vortel
