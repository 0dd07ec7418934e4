#include "board/status_line.h"

#include "machine/machine.h"

namespace vortel {

// TODO(build): not built yet.
void drawStatusLine(GameState& game, Machine& machine) {
    (void)game;
    (void)machine;
}

}  // namespace vortel
