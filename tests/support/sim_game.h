// A game on the simulated machine, for the tests: one GameState, one
// SimPlatform and the Machine over it, plus small helpers to lay out boards.
#pragma once

#include <string>
#include <vector>

#include "board/game_state.h"
#include "machine/keys.h"
#include "machine/machine.h"
#include "machine/sim/sim_platform.h"

namespace vortel::test {

// The Esc key as the keyboard answers it.
inline const std::string ESC_KEY(1, ESC_CHAR);

struct SimGame {
    SimPlatform sim;
    Machine machine{sim};
    GameState game;

    // Lays rows on the board from row 1 on, exactly as given (a short row
    // stays short); every row not given becomes 80 blanks.
    void setBoard(const std::vector<std::string>& rows) {
        for (int r = 1; r <= BOARD_ROWS; ++r) {
            auto i = static_cast<std::size_t>(r);
            game.boardRows[i] = r - 1 < static_cast<int>(rows.size())
                                    ? rows[i - 1]
                                    : std::string(BOARD_COLUMNS, ' ');
        }
    }
    // The maze every game's set-up starts from, row 1 first.
    void setMaze(const std::vector<std::string>& rows) {
        for (std::size_t r = 1; r <= BOARD_ROWS; ++r) {
            game.mazeRows[r] = rows[r - 1];
        }
    }
    // The 80 bytes the screen shows on a row.
    std::string screenRow(int row) const { return machine.console.rowText(row); }
    // The notes about files left for standard error, one a line, as
    // "VORTEL.DAT: File not found (missing)".
    std::string fileNotes() const {
        std::string text;
        for (const FileNote& note : machine.fileNotes()) {
            text += note.fileName + ": " + note.message + (note.missing ? " (missing)" : "") + "\n";
        }
        return text;
    }
};

}  // namespace vortel::test
