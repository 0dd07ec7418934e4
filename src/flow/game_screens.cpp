/*
 * Handles the pauses between games on both sides of play. Before a game, showReadyScreen compares
 * the bestScore that setUpGame has just updated with topScore, saves and celebrates a record, and
 * waits for Enter. After a game, showEndOfGameScreen writes the reasons over the board and may add
 * power, which the next set-up carries over; askPlayAgain then decides whether there is one.
 */
#include "flow/game_screens.h"

#include <string>

#include "board/key_commands.h"
#include "flow/game_flow.h"
#include "flow/top_score.h"
#include "machine/keys.h"
#include "machine/machine.h"
#include "machine/text_colours.h"
#include "sound/sound_effects.h"

namespace vortel {

namespace {

constexpr int FIELD_ROW = 25;

// The ready screen.
constexpr int RECORD_COLOUR = YELLOW + BLINKING;
constexpr int TOP_SCORE_COLOUR = YELLOW;
constexpr int CONGRATULATIONS_COLUMN = 30;
constexpr const char* CONGRATULATIONS = " <  CONGRATULATIONS! > ";
constexpr float CELEBRATION_SECONDS = 2.0F;
// The record's jingle twice, the second time higher (playJingle's a and b).
constexpr int LOW_JINGLE_A = 8;
constexpr int LOW_JINGLE_B = 8;
constexpr int HIGH_JINGLE_A = 12;
constexpr int HIGH_JINGLE_B = 15;
constexpr int TOP_SCORE_COLUMN = 58;
constexpr const char* TOP_SCORE_PICTURE = "[ TOP SCORE: ##,### ]";
constexpr int ENTER_PROMPT_COLOUR = WHITE;
constexpr int ENTER_PROMPT_COLUMN = 26;
constexpr const char* ENTER_PROMPT = "<< Press <ENTER> when ready >>";

// The end-of-game screen, yellow on blue throughout.
constexpr int END_FOREGROUND = YELLOW;
constexpr int END_BACKGROUND = BLUE;
constexpr int GHOSTS_ROW = 24;
constexpr int GHOSTS_COLUMN = 20;
constexpr int MESSAGES_COLUMN = 10;
constexpr const char* ENERGY_GONE = " YOUR ENERGY HAS RUN OUT.  TRY AGAIN! ";
constexpr const char* LOSING_BADLY = "SORRY, YOU'RE LOSING TOO BADLY TO CONTINUE! ";
constexpr const char* ALL_GREMLINS_GONE = " YOU WIN!  ALL THE GREMLINS ARE GONE. ";
constexpr const char* CANCELLED = " GAME CANCELED BY PLAYER! ";
constexpr const char* ALL_PRIZES = "Congratulations!  You got to all of the Prizes";

constexpr std::int16_t ACE_SCORE = 5000;
constexpr int ACE_BONUS_POWER = 500;
constexpr int ACE_COLUMN = 20;
constexpr int ACE_FIRST_ROW = 10;
constexpr const char* ACE_LINE_1 = "  A Score over 5000 makes you an ACE!!        ";
constexpr const char* ACE_LINE_2 = "  You'll have extra power to start next game. ";

constexpr int PLAY_AGAIN_COLUMN = 60;
constexpr const char* PLAY_AGAIN_PROMPT = " Play again(Y/N)? ";

// topScore is raised first because writeTopScore saves that field, and the saving comes before the
// jingles and the pause. If the file already holds an equal or higher score it is left alone, but
// the celebration goes on.
void celebrateRecord(GameState& game, Machine& machine) {
    game.topScore = game.bestScore;
    machine.console.setColour(RECORD_COLOUR, BLACK);
    writeTopScore(game, machine);
    playJingle(game, machine, LOW_JINGLE_A, LOW_JINGLE_B);
    machine.console.placeCursor(FIELD_ROW, CONGRATULATIONS_COLUMN);
    machine.console.writeText(CONGRATULATIONS);
    playJingle(game, machine, HIGH_JINGLE_A, HIGH_JINGLE_B);
    waitSeconds(machine, CELEBRATION_SECONDS);
}

// Raw keys, without readKey's conversions: only Enter and Esc count.
bool waitForEnter(GameState& game, Machine& machine) {
    for (;;) {
        // Both tests compare the whole text with a single character, so an empty or longer key
        // text is passed over and the wait goes on.
        game.keyText = machine.waitForKey();
        if (game.keyText == std::string(1, ESC_CHAR)) {
            return false;
        }
        if (game.keyText == std::string(1, ENTER_CHAR)) {
            return true;
        }
    }
}

void writeGhostsLine(const GameState& game, Console& console) {
    console.placeCursor(GHOSTS_ROW, GHOSTS_COLUMN);
    console.writeText("YOU LEFT");
    console.writeNumber(game.ghostsLeft);
    console.writeText("GHOST");
    // Zero takes the plural too: 0 GHOSTS, 1 GHOST, 2 GHOSTS.
    if (game.ghostsLeft != 1) {
        console.writeText("S");
    }
    console.writeText(" BEHIND");
}

// Every reason that holds, one after another at the cursor.
void writeEndMessages(const GameState& game, Console& console) {
    console.placeCursor(FIELD_ROW, MESSAGES_COLUMN);
    // Power is tested first, and the score only if power is above the limit: with both at -2000 or
    // below, just the energy message appears. The tests after this pair are independent and can
    // add their own text.
    if (game.power <= LOSING_LIMIT) {
        console.writeText(ENERGY_GONE);
    } else if (game.score <= LOSING_LIMIT) {
        console.writeText(LOSING_BADLY);
    }
    if (game.gremlinsLeft == 0) {
        console.writeText(ALL_GREMLINS_GONE);
    }
    if (isCancelKey(game.keyText)) {
        console.writeText(CANCELLED);
    }
    if (game.prizesTaken == PRIZES_TO_WIN) {
        console.writeText(ALL_PRIZES);
    }
}

}  // namespace

bool showReadyScreen(GameState& game, Machine& machine) {
    Console& console = machine.console;
    // A tie is no record. celebrateRecord makes the two scores equal, so the field below shows the
    // new record, and this branch sets no colour because celebrateRecord has chosen the blinking
    // one.
    if (game.bestScore > game.topScore) {
        celebrateRecord(game, machine);
    } else {
        console.setColour(TOP_SCORE_COLOUR, BLACK);
    }
    console.placeCursor(FIELD_ROW, TOP_SCORE_COLUMN);
    console.writePicture(TOP_SCORE_PICTURE, game.topScore);

    console.setColour(ENTER_PROMPT_COLOUR, BLACK);
    // The prompt's 30 characters fill columns 26 to 55 and so cover the congratulations in columns
    // 30 to 52. The best score, ending at column 23, and the top score, starting at 58, stay
    // visible.
    console.placeCursor(FIELD_ROW, ENTER_PROMPT_COLUMN);
    console.writeText(ENTER_PROMPT);
    if (!waitForEnter(game, machine)) {
        return false;
    }

    // The maze's bottom row goes back over the fields.
    console.setColour(BOARD_FOREGROUND, BLACK);
    console.placeCursor(FIELD_ROW, 1);
    console.writeText(game.boardRows[FIELD_ROW]);
    return true;
}

void showEndOfGameScreen(GameState& game, Machine& machine) {
    Console& console = machine.console;
    console.setColour(END_FOREGROUND, END_BACKGROUND);
    writeGhostsLine(game, console);
    writeEndMessages(game, console);
    // Exactly 5000 earns nothing; 5001 does. The bonus goes straight into power, and setUpGame
    // adds its own 50 later: a player ending with 300 has 800 here and starts the next game with
    // 850.
    if (game.score > ACE_SCORE) {
        console.placeCursor(ACE_FIRST_ROW, ACE_COLUMN);
        console.writeText(ACE_LINE_1);
        console.placeCursor(ACE_FIRST_ROW + 1, ACE_COLUMN);
        console.writeText(ACE_LINE_2);
        addClamped(game.power, ACE_BONUS_POWER);
    }
    // Written last because the reasons can run past column 60: the gremlins message and the cancel
    // message together reach from column 10 to 73, and the question must stay readable over them.
    console.placeCursor(FIELD_ROW, PLAY_AGAIN_COLUMN);
    console.writeText(PLAY_AGAIN_PROMPT);
}

bool askPlayAgain(GameState& game, Machine& machine) {
    for (;;) {
        // This goes through waitForKey with the game state, not straight to the machine as
        // waitForEnter does, because the tests below need keyAscii and keyUpper. Other keys just
        // start the wait again.
        waitForKey(game, machine);
        if (game.keyAscii == ESC_CHAR || game.keyUpper == UPPER_N || game.keyUpper == UPPER_X) {
            return false;
        }
        if (game.keyUpper == UPPER_Y) {
            return true;
        }
    }
}

}  // namespace vortel
