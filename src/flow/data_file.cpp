#include "flow/data_file.h"

#include <string>

#include "flow/game_setup.h"
#include "machine/machine.h"

namespace vortel {

namespace {

constexpr int DATA_FILE_NUMBER = 1;
constexpr const char* MARKER_LINE = "<*>";
// Lines 10 to 14: free text, then the first marker.
constexpr int LINES_TO_FIRST_MARKER = 5;
// Lines 40 to 46: free text, then the second marker.
constexpr int LINES_TO_SECOND_MARKER = 7;

// Reads `count` whole lines, each replacing the one before; the last stays.
std::string lastOfLines(Machine& machine, int count) {
    std::string line;
    for (int i = 0; i < count; ++i) {
        line = machine.files.readLine(DATA_FILE_NUMBER);
    }
    return line;
}

// Room for the set-up's random searches, counted on the maze as loaded.
bool hasRoomForAGame(const GameState& game) {
    int blanks = 0;
    for (int row = SEARCH_FIRST_ROW; row <= SEARCH_LAST_ROW; ++row) {
        const std::string& text = game.mazeRows[static_cast<std::size_t>(row)];
        for (int column = SEARCH_FIRST_COLUMN; column <= SEARCH_LAST_COLUMN; ++column) {
            // A short row has no cells past its end, blank or otherwise.
            if (static_cast<std::size_t>(column) <= text.size() &&
                text[static_cast<std::size_t>(column) - 1] == static_cast<char>(BLANK_GLYPH)) {
                ++blanks;
            }
        }
    }
    return blanks >= BLANK_CELLS_PER_GAME;
}

}  // namespace

void openDataFile(Machine& machine) {
    machine.files.openFile(DATA_FILE_NAME, DATA_FILE_NUMBER, FileMode::Read);
}

std::string readLogoLine(Machine& machine) {
    return machine.files.readField(DATA_FILE_NUMBER);
}

bool loadMaze(GameState& game, Machine& machine) {
    if (lastOfLines(machine, LINES_TO_FIRST_MARKER) != MARKER_LINE) {
        return false;
    }
    for (int row = 1; row <= BOARD_ROWS; ++row) {
        game.mazeRows[static_cast<std::size_t>(row)] = machine.files.readLine(DATA_FILE_NUMBER);
    }
    if (lastOfLines(machine, LINES_TO_SECOND_MARKER) != MARKER_LINE) {
        return false;
    }
    // Refused like a bad marker, with the file left open for the end of the
    // program to close.
    if (!hasRoomForAGame(game)) {
        return false;
    }
    machine.files.closeFile(DATA_FILE_NUMBER);
    return true;
}

}  // namespace vortel
