// Holding each frame back until its delay has passed, with the speed readout.
#pragma once

#include "board/game_state.h"

namespace vortel {

class Machine;

// paceFrame's showReadout: the frame loop's readout of the delay, or none (the title).
constexpr int SHOW_READOUT = 1;
constexpr int NO_READOUT = 0;

// Waits until `delay` seconds have passed since the last pacing wait ended; shows the
// readout at row 25, column 70 when showReadout > 0.
void paceFrame(GameState& game, Machine& machine, float delay, int showReadout);

}  // namespace vortel
