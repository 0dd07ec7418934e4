/*
 * Repaints row 1 in two layers: the board's own text for that row, then the score and power fields
 * over it. It reads the game state without changing it, and leaves the field colour set for
 * whatever is written next.
 */
#include "board/status_line.h"

#include "machine/machine.h"

namespace vortel {

namespace {

constexpr int STATUS_ROW = 1;
constexpr int SCORE_COLUMN = 10;
constexpr int POWER_COLUMN = 55;
constexpr const char* SCORE_PICTURE = "[ SCORE: ##,### ]";
constexpr const char* POWER_PICTURE = "[ POWER: ##,### ]";
constexpr int FIELD_FOREGROUND = YELLOW;

}  // namespace

void drawStatusLine(GameState& game, Machine& machine) {
    Console& console = machine.console;
    // The board row first wipes whatever the last frame's fields left there.
    console.setColour(BOARD_FOREGROUND, BLACK);
    console.placeCursor(STATUS_ROW, 1);
    // Rows count from 1 in boardRows as on the screen, so one constant serves both.
    console.writeText(game.boardRows[STATUS_ROW]);

    console.setColour(FIELD_FOREGROUND, BLACK);
    console.placeCursor(STATUS_ROW, SCORE_COLUMN);
    console.hideCursor();
    console.writePicture(SCORE_PICTURE, game.score);
    console.placeCursor(STATUS_ROW, POWER_COLUMN);
    console.writePicture(POWER_PICTURE, game.power);
}

}  // namespace vortel
