#include "board/key_commands.h"

#include "machine/machine.h"

namespace vortel {

// TODO(build): not built yet.
void readKey(GameState& game, Machine& machine) {
    (void)game;
    (void)machine;
}

void drainKeys(GameState& game, Machine& machine) {
    (void)game;
    (void)machine;
}

void applyCommand(GameState& game) {
    (void)game;
}

}  // namespace vortel
