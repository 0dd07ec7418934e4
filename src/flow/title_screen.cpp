/*
 * Shows the logo, credits and prompts while two rows of gremlins run in opposite directions, and
 * takes the answer about sound. titleAnimationStep is the one source of movement and timing:
 * showTitleScreen calls it a fixed number of times, askSoundQuestion until a key arrives. The
 * strip positions live in GameState, so the movement goes on smoothly from one to the other. The
 * data file must be open beforehand, as the logo is read from it.
 */
#include "flow/title_screen.h"

#include <array>
#include <string>

#include "board/frame_pacing.h"
#include "board/key_commands.h"
#include "flow/data_file.h"
#include "machine/keys.h"
#include "machine/machine.h"
#include "machine/text_colours.h"
#include "sound/sound_effects.h"

namespace vortel {

namespace {

// loadMaze counts its lines from where these nine reads stop, so another number here would make it
// miss its first marker.
constexpr int LOGO_LINES = 9;
constexpr int LOGO_FIRST_ROW = 5;
constexpr int LOGO_COLUMN = 19;

// At 0.2 seconds a step, the logo stands for about 5 seconds before the credits, and the credits
// for about 2 before the prompts.
constexpr int STEPS_BEFORE_CREDITS = 25;
constexpr int STEPS_AFTER_CREDITS = 10;
constexpr float TITLE_STEP_SECONDS = 0.2F;

constexpr int UPPER_STRIP_ROW = 3;
constexpr int LOWER_STRIP_ROW = 15;
constexpr int STRIP_LENGTH = 4;
// Nineteen strips of four cover columns 1 to 76.
constexpr int STRIP_REPEATS = 19;
constexpr int STRIP_COLOUR = LIGHT_GREEN;

constexpr int CREDITS_FIRST_ROW = 22;
constexpr int CREDITS_COLOUR = LIGHT_GREY;
// Row 22 keeps columns 24 to 50 free for the Esc prompt written over it.
constexpr std::array<const char*, 4> CREDIT_LINES = {
    " VORTEL  2026",
    " Steer with the keypad: arrows, Home, End, PgUp, PgDn; Del stands still.",
    " F or Tab runs faster, S or Shift+Tab slower; Esc or X gives up the game.",
    " Eat dots for power, take the prizes, eat gremlins while you are strong.",
};

constexpr int PROMPT_COLOUR = YELLOW;
constexpr int QUIT_PROMPT_ROW = 22;
constexpr int SOUND_PROMPT_ROW = 20;
constexpr int PROMPT_COLUMN = 24;
constexpr const char* QUIT_PROMPT = "   < Press <Esc> to quit! >";
constexpr const char* SOUND_PROMPT = "Do you want the sound on(Y/n)? _";

// The position counts from 1 and must lie in 1 to STRIP_LENGTH, since it indexes the string: 3
// gives two blanks, the gremlin and one blank.
std::string stripWithGremlinAt(int position) {
    std::string strip(STRIP_LENGTH, ' ');
    strip[static_cast<std::size_t>(position - 1)] = static_cast<char>(GREMLIN_GLYPH);
    return strip;
}

// Rewrites the row from column 1 each time; the blanks in the strip erase the gremlins of the step
// before.
void drawStrip(Machine& machine, int row, const std::string& strip) {
    machine.console.placeCursor(row, 1);
    machine.console.hideCursor();
    for (int i = 0; i < STRIP_REPEATS; ++i) {
        machine.console.setColour(STRIP_COLOUR, BLACK);
        machine.console.writeText(strip);
    }
}

void animate(GameState& game, Machine& machine, int steps) {
    for (int i = 0; i < steps; ++i) {
        titleAnimationStep(game, machine);
    }
}

}  // namespace

void showTitleScreen(GameState& game, Machine& machine) {
    Console& console = machine.console;
    for (int i = 1; i <= LOGO_LINES; ++i) {
        auto row = static_cast<std::size_t>(i);
        // boardRows only lends its space here; setUpGame fills it with the maze before play.
        game.boardRows[row] = readLogoLine(machine);
        // The logo takes rows 5 to 13, between the strips on rows 3 and 15, so the animation never
        // overwrites it.
        console.placeCursor(i + LOGO_FIRST_ROW - 1, LOGO_COLUMN);
        console.writeText(game.boardRows[row]);
    }
    animate(game, machine, STEPS_BEFORE_CREDITS);

    console.setColour(CREDITS_COLOUR, BLACK);
    for (std::size_t i = 0; i < CREDIT_LINES.size(); ++i) {
        console.placeCursor(CREDITS_FIRST_ROW + static_cast<int>(i), 1);
        console.writeText(CREDIT_LINES[i]);
    }
    animate(game, machine, STEPS_AFTER_CREDITS);

    console.setColour(PROMPT_COLOUR, BLACK);
    console.placeCursor(QUIT_PROMPT_ROW, PROMPT_COLUMN);
    console.writeLine(QUIT_PROMPT);
    console.placeCursor(SOUND_PROMPT_ROW, PROMPT_COLUMN);
    console.writeText(SOUND_PROMPT);
}

bool askSoundQuestion(GameState& game, Machine& machine) {
    // Each step of the strips paces itself, so this wait never spins.
    readKey(game, machine);
    // An empty keyText means no key yet. A key found by the read before the loop answers the
    // question without another step.
    while (game.keyText.empty()) {
        titleAnimationStep(game, machine);
        readKey(game, machine);
    }
    // Any key but N and Esc counts as yes and leaves soundOn as runProgram set it.
    if (game.keyUpper == UPPER_N) {
        game.soundOn = 0;
    } else if (game.keyCode == ESC_CHAR) {
        return false;
    }
    return true;
}

void titleAnimationStep(GameState& game, Machine& machine) {
    // The lower strip runs right and the upper strip left, one column a step.
    if (++game.lowerStripPos > STRIP_LENGTH) {
        game.lowerStripPos = 1;
    }
    if (--game.upperStripPos < 1) {
        game.upperStripPos = STRIP_LENGTH;
    }
    // Both rows are drawn before the pause, so they appear to move together.
    drawStrip(machine, UPPER_STRIP_ROW, stripWithGremlinAt(game.upperStripPos));
    drawStrip(machine, LOWER_STRIP_ROW, stripWithGremlinAt(game.lowerStripPos));
    playClick(game, machine);
    paceFrame(game, machine, TITLE_STEP_SECONDS, NO_READOUT);
    machine.console.hideCursor();
}

}  // namespace vortel
