#include "board/frame_pacing.h"

#include "machine/extended_real.h"
#include "machine/machine.h"

namespace vortel {

namespace {

constexpr const char* SPEED_PICTURE = "[##.###]";
constexpr int SPEED_ROW = 25;
constexpr int SPEED_COLUMN = 70;

void showSpeedReadout(Machine& machine, float delay) {
    Console& console = machine.console;
    const int row = console.cursorRow();
    const int column = console.cursorColumn();
    console.placeCursor(SPEED_ROW, SPEED_COLUMN);
    console.hideCursor();
    console.writePicture(SPEED_PICTURE, delay);
    console.placeCursor(row, column);
}

}  // namespace

void paceFrame(GameState& game, Machine& machine, float delay, int showReadout) {
    if (showReadout > 0) {
        showSpeedReadout(machine, delay);
    }
    // Measured from the end of the last wait, so the frame's own work counts;
    // a reading behind the last one (midnight has passed) ends the wait.
    const double since = game.lastPaceTime;
    const auto over = [since, delay](float reading) {
        const ExtendedReal elapsed = ExtendedReal(reading) - since;
        return elapsed < 0 || elapsed > delay;
    };
    machine.waitForClock(over);
    game.lastPaceTime = machine.clock.secondsSinceMidnight();
}

}  // namespace vortel
