/*
 * Runs the program from start to exit: the title, one load of the maze, then game after game in a
 * loop with no end test of its own. Each game is a set-up, a ready screen, frames until gameGoesOn
 * is false, and an end screen. One GameState lasts through all of them, so the score and power of
 * one game shape the next.
 */
#include "flow/game_flow.h"

#include "board/frame_pacing.h"
#include "board/key_commands.h"
#include "board/player_movement.h"
#include "board/status_line.h"
#include "flow/data_file.h"
#include "flow/game_screens.h"
#include "flow/game_setup.h"
#include "flow/title_screen.h"
#include "gremlins/gremlin_movement.h"
#include "machine/machine.h"
#include "machine/text_colours.h"

namespace vortel {

namespace {

constexpr float START_FRAME_DELAY = 0.25F;
constexpr std::int16_t START_SOUND_ON = 2;
constexpr float CORRUPT_SCREEN_SECONDS = 5.0F;
// What standard error says of the data file after the corrupt-file screen.
constexpr const char* CORRUPT_FILE_NOTE =
    "File corrupt (no maze between two \"<*>\" lines, or no room in it for a game)";

[[noreturn]] void showCorruptFileScreen(Machine& machine) {
    machine.console.setColour(YELLOW, BLACK);
    machine.console.clearScreen();
    machine.console.placeCursor(10, 20);
    machine.console.writeText(" 'VORTEL.DAT' FILE MISSING OR CORRUPT! ");
    waitSeconds(machine, CORRUPT_SCREEN_SECONDS);
    machine.leaveFileNote({DATA_FILE_NAME, CORRUPT_FILE_NOTE, false});
    machine.endProgram();
}

}  // namespace

int runVortel(Machine& machine) {
    GameState game;
    try {
        // The error report runs inside the outer try, so a ProgramExit thrown from it still
        // becomes the return value.
        try {
            runProgram(game, machine);
        } catch (const RuntimeError& error) {
            machine.errorReport(error);
        }
    } catch (const ProgramExit& exit) {
        return exit.status;
    }
    return 0;
}

void runProgram(GameState& game, Machine& machine) {
    // Set before the title, because a "no" to the sound question puts soundOn to 0 and must not be
    // overwritten.
    game.frameDelay = START_FRAME_DELAY;
    game.soundOn = START_SOUND_ON;
    machine.console.setColour(LIGHT_GREY, BLACK);
    machine.console.clearScreen();
    machine.console.setColour(WHITE, BLACK);
    machine.console.hideCursor();

    // The file stays open through the title: the logo is read from its start and loadMaze goes on
    // from there. loadMaze then closes it, before setUpGame opens the top score under the same
    // file number.
    openDataFile(machine);
    showTitleScreen(game, machine);
    if (!askSoundQuestion(game, machine)) {
        machine.endProgram();
    }
    if (!loadMaze(game, machine)) {
        showCorruptFileScreen(machine);
    }

    for (;;) {
        setUpGame(game, machine);
        if (!showReadyScreen(game, machine)) {
            machine.endProgram();
        }
        while (playFrame(game, machine)) {
        }
        showEndOfGameScreen(game, machine);
        if (!askPlayAgain(game, machine)) {
            machine.endProgram();
        }
    }
}

bool playFrame(GameState& game, Machine& machine) {
    gremlinPhase(game, machine);

    machine.console.setColour(LIGHT_GREY, BLACK);
    paceFrame(game, machine, game.frameDelay, SHOW_READOUT);
    machine.console.hideCursor();

    drainKeys(game, machine);

    game.phase = PLAYER_PHASE;
    applyCommand(game);
    playerStep(game, machine);

    // Drawn before the end test, so the figures that end a game are still shown.
    drawStatusLine(game, machine);
    return gameGoesOn(game);
}

// writeEndMessages repeats these conditions to name the reason, so the two must change together. A
// power or score of -1999 plays on; -2000 ends the game.
bool gameGoesOn(const GameState& game) {
    return !isCancelKey(game.keyText) && game.power > LOSING_LIMIT && game.gremlinsLeft > 0 &&
           game.prizesTaken < PRIZES_TO_WIN && game.score > LOSING_LIMIT;
}

void waitSeconds(Machine& machine, float seconds) {
    const double start = machine.clock.secondsSinceMidnight();
    const auto over = [start, seconds](float reading) {
        // The clock restarts at midnight: from 86398, a reading of 1 gives -86397, and without the
        // test for a negative value the wait would last nearly a day.
        const double elapsed = static_cast<double>(reading) - start;
        return elapsed > seconds || elapsed < 0.0;
    };
    machine.waitForClock(over);
}

}  // namespace vortel
