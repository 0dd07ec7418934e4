/*
 * Turns the state left by the last game into the start of a new one. The old score first sets the
 * gremlin count and the best score and is then reset, while power is carried over. The maze is
 * copied to the board and drawn, and dots, player and gremlins are put on it in that order. The
 * searches share targetRow and targetCol, where randomEmptyCell leaves its result for the caller
 * to use before the next search.
 */
#include "flow/game_setup.h"

#include <string>

#include "board/board.h"
#include "flow/top_score.h"
#include "gremlins/gremlin_placement.h"
#include "machine/machine.h"
#include "sound/sound_effects.h"

namespace vortel {

namespace {

// One gremlin for every 100 points of the game before.
constexpr ExtendedReal SCORE_PER_GREMLIN = 100;

constexpr std::int16_t STARTING_SCORE = 10;
constexpr std::int16_t FIRST_PRIZE_COUNT = 1;
// Added to the power carried over; also the power of a player who ends in debt.
constexpr std::int16_t POWER_PER_GAME = 50;

constexpr ExtendedReal RANDOM_SCALE = 100;

constexpr const char* BEST_SCORE_PICTURE = "[ BEST SCORE: ##,### ]";
constexpr int BEST_SCORE_ROW = 25;
constexpr int BEST_SCORE_COLUMN = 2;
constexpr int BEST_SCORE_COLOUR = YELLOW;

// floor(100 u), redrawn until it lies in first..last.
int drawInRange(Machine& machine, int first, int last) {
    for (;;) {
        const ExtendedReal u = machine.random.nextRandom();
        // For rows 3 to 23, u = 0.237 gives 23 and is taken, while u = 0.245 gives 24 and is drawn
        // again. One call can therefore use up several random numbers.
        const auto candidate = static_cast<int>(floorReal(RANDOM_SCALE * u).toInt64());
        if (candidate >= first && candidate <= last) {
            return candidate;
        }
    }
}

// The seconds of the time of day: the last two characters of the time text.
int secondsOfTimeText(const std::string& text) {
    int seconds = 0;
    // "14:05:37" gives 37. A shorter text is used whole, characters that are not digits are
    // skipped, and an empty text gives 0.
    const std::size_t from = text.size() >= 2 ? text.size() - 2 : 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            seconds = seconds * 10 + (text[i] - '0');
        }
    }
    return seconds;
}

// Rounded first, then held to the limits: 1234 gives 12, 300 gives 3 and so 5, 6000 gives 60 and
// so 40. A negative score also ends at 5.
std::int16_t gremlinCountFor(std::int16_t previousScore) {
    const std::int16_t count = roundToInt(previousScore / SCORE_PER_GREMLIN);
    if (count > MOST_GREMLINS) {
        return MOST_GREMLINS;
    }
    if (count < FEWEST_GREMLINS) {
        return FEWEST_GREMLINS;
    }
    return count;
}

// Clears the whole table, not just gremlinCount entries: after a game with 40 gremlins, one with 5
// would otherwise keep 35 old entries.
void clearGremlinTable(GameState& game) {
    game.gremlinGlyph.fill(NO_GREMLIN_GLYPH);
    game.gremlinRow.fill(0);
    game.gremlinCol.fill(0);
    game.gremlinDir.fill(DIR_NONE);
}

void drawBoard(GameState& game, Machine& machine) {
    machine.console.setColour(BOARD_FOREGROUND, BLACK);
    machine.console.clearScreen();
    for (int r = 1; r <= BOARD_ROWS; ++r) {
        machine.console.placeCursor(r, 1);
        machine.console.writeText(game.boardRows[static_cast<std::size_t>(r)]);
    }
}

void placeDots(GameState& game, Machine& machine) {
    for (int i = 0; i < DOTS_PER_GAME; ++i) {
        randomEmptyCell(game, machine);
        // Marking the cell on the board makes the next search pass it over, so no two dots share a
        // cell.
        setCell(game, game.targetRow, game.targetCol, DOT_GLYPH);
        drawCell(game, machine, game.targetRow, game.targetCol, DOT_FOREGROUND, BLACK);
        playDotTone(game, machine, game.targetRow, game.targetCol);
    }
}

void placePlayer(GameState& game, Machine& machine) {
    randomEmptyCell(game, machine);
    setCell(game, game.targetRow, game.targetCol, PLAYER_WEAK_GLYPH);
    drawCell(game, machine, game.targetRow, game.targetCol, PLAYER_FOREGROUND, BLACK);
    // Copied at once, because the next randomEmptyCell overwrites the target cell.
    game.playerRow = game.targetRow;
    game.playerCol = game.targetCol;
    game.playerDir = DIR_NONE;
}

}  // namespace

void setUpGame(GameState& game, Machine& machine) {
    readTopScore(game, machine);
    clearGremlinTable(game);
    machine.random.reseed(static_cast<double>(secondsOfTimeText(machine.clock.timeText())));

    // The count and the best score both need the last game's score, so they come before the reset
    // to STARTING_SCORE.
    game.gremlinCount = gremlinCountFor(game.score);
    game.gremlinsLeft = game.gremlinCount;
    if (game.score > game.bestScore) {
        game.bestScore = game.score;
    }
    game.score = STARTING_SCORE;
    game.prizesTaken = FIRST_PRIZE_COUNT;
    game.playerGlyph = PLAYER_WEAK_GLYPH;
    addClamped(game.power, POWER_PER_GAME);
    // Tested after the addition: -30 becomes 20 and stays, while -200 becomes -150 and is replaced
    // by 50.
    if (game.power < 0) {
        game.power = POWER_PER_GAME;
    }
    game.ghostsLeft = 0;

    // Every game starts on the maze as loaded.
    for (int r = 1; r <= BOARD_ROWS; ++r) {
        // A copy, so that play changes boardRows and mazeRows stays fit for the next game. It also
        // replaces the logo lines the title screen kept in boardRows.
        game.boardRows[static_cast<std::size_t>(r)] = game.mazeRows[static_cast<std::size_t>(r)];
    }
    // Clears the screen, so the best score field has to be written after it.
    drawBoard(game, machine);
    machine.console.setColour(BEST_SCORE_COLOUR, BLACK);
    machine.console.placeCursor(BEST_SCORE_ROW, BEST_SCORE_COLUMN);
    machine.console.writePicture(BEST_SCORE_PICTURE, game.bestScore);

    // Together these need at most 100 + 1 + 40 = 141 blank cells, the number loadMaze insists on.
    placeDots(game, machine);
    placePlayer(game, machine);
    placeGremlins(game, machine);
}

void randomEmptyCell(GameState& game, Machine& machine) {
    // Rows until one fits, then columns, then the cell test: this order of
    // draws makes a game's layout follow from the generator alone.
    int row = 0;
    int column = 0;
    do {
        row = drawInRange(machine, SEARCH_FIRST_ROW, SEARCH_LAST_ROW);
        column = drawInRange(machine, SEARCH_FIRST_COLUMN, SEARCH_LAST_COLUMN);
    } while (cellAt(game, row, column) != BLANK_GLYPH);
    game.targetRow = static_cast<std::int16_t>(row);
    game.targetCol = static_cast<std::int16_t>(column);
}

}  // namespace vortel
