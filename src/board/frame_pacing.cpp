#include "board/frame_pacing.h"

#include "machine/machine.h"

namespace vortel {

// TODO(build): not built yet.
void paceFrame(GameState& game, Machine& machine, float delay, int showReadout) {
    (void)game;
    (void)machine;
    (void)delay;
    (void)showReadout;
}

}  // namespace vortel
