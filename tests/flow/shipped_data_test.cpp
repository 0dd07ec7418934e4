// The VORTEL.DAT we ship, read through the game's own loader on the simulated
// machine: the logo fits beside the title, the maze loads, and the maze is one
// a game can be played on.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <deque>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "board/game_state.h"
#include "flow/data_file.h"
#include "support/sim_game.h"

namespace vortel {
namespace {

constexpr int LOGO_LINES = 9;
// The logo is shown from column 19 to the end of the screen.
constexpr std::size_t LOGO_WIDTH = 62;
// The random placement looks in rows 3..23, columns 3..78.
constexpr int FIRST_START_ROW = 3;
constexpr int LAST_START_ROW = 23;
constexpr int FIRST_START_COLUMN = 3;
constexpr int LAST_START_COLUMN = 78;
// A set-up takes 141 blank cells there (100 dots, the player, 40 gremlins);
// we keep several times that, so that a full game is not a carpet of dots.
constexpr int MIN_START_CELLS = 700;
constexpr int PRIZES_TO_WIN = 15;

std::string shippedBytes() {
    std::ifstream in(VORTEL_SOURCE_DIR "/data/VORTEL.DAT", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file's lines, split at CR LF.
std::vector<std::string> shippedLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end; (end = bytes.find("\r\n", from)) != std::string::npos; from = end + 2) {
        lines.push_back(bytes.substr(from, end - from));
    }
    return lines;
}

// A byte the game gives a role to on the board, apart from walls: a maze
// cell holding one of these is open floor, a prize, or would be taken for a
// dot, a gremlin, a ghost or the player.
bool hasRole(Glyph glyph) {
    for (Glyph role : {BLANK_GLYPH, PRIZE_GLYPH, DOT_GLYPH, GREMLIN_GLYPH, RED_GREMLIN_GLYPH,
                       GHOST_GLYPH, PLAYER_WEAK_GLYPH, PLAYER_GLYPH, PLAYER_STRONG_GLYPH}) {
        if (glyph == role) {
            return true;
        }
    }
    return false;
}

class ShippedData : public ::testing::Test {
  protected:
    void SetUp() override {
        bytes_ = shippedBytes();
        ASSERT_FALSE(bytes_.empty()) << "data/VORTEL.DAT is missing or empty";
        g_.sim.files["VORTEL.DAT"] = bytes_;
        openDataFile(g_.machine);
        for (int i = 0; i < LOGO_LINES; ++i) {
            logo_.push_back(readLogoLine(g_.machine));
        }
        mazeGood_ = loadMaze(g_.game, g_.machine);
    }

    Glyph cell(int row, int column) const {
        return static_cast<Glyph>(
            g_.game.mazeRows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column - 1)]);
    }
    bool inStartArea(int row, int column) const {
        return row >= FIRST_START_ROW && row <= LAST_START_ROW && column >= FIRST_START_COLUMN &&
               column <= LAST_START_COLUMN;
    }
    // Every row 80 cells, so that cell() may be used; the tests after it stop if not.
    void requireFullRows() const {
        ASSERT_TRUE(mazeGood_);
        for (int r = 1; r <= BOARD_ROWS; ++r) {
            ASSERT_EQ(g_.game.mazeRows[static_cast<std::size_t>(r)].size(),
                      static_cast<std::size_t>(BOARD_COLUMNS))
                << "maze row " << r;
        }
    }

    test::SimGame g_;
    std::string bytes_;
    std::vector<std::string> logo_;
    bool mazeGood_ = false;
};

TEST_F(ShippedData, LogoLinesFitAndQuotedLinesKeepTheirLeadingBlanks) {
    const std::vector<std::string> lines = shippedLines(bytes_);
    ASSERT_GE(lines.size(), static_cast<std::size_t>(LOGO_LINES));
    bool someLineKeptBlanks = false;
    for (int i = 0; i < LOGO_LINES; ++i) {
        const std::string& line = lines[static_cast<std::size_t>(i)];
        const std::string& shown = logo_[static_cast<std::size_t>(i)];
        // Each line is exactly one field: a quoted line shows what is between
        // its quotes, a plain one loses its leading and trailing blanks.
        std::string expected;
        if (!line.empty() && line.front() == '"') {
            expected = line.substr(1, line.find('"', 1) - 1);
        } else {
            std::size_t first = line.find_first_not_of(' ');
            std::size_t last = line.find_last_not_of(' ');
            expected = first == std::string::npos ? "" : line.substr(first, last - first + 1);
        }
        EXPECT_EQ(shown, expected) << "logo line " << i + 1;
        EXPECT_LE(shown.size(), LOGO_WIDTH) << "logo line " << i + 1;
        someLineKeptBlanks = someLineKeptBlanks || (!shown.empty() && shown.front() == ' ');
    }
    EXPECT_TRUE(someLineKeptBlanks) << "no quoted logo line with leading blanks";
}

TEST_F(ShippedData, MazeLoadsWithEightyCellsInEveryRow) {
    requireFullRows();
}

TEST_F(ShippedData, OuterWallsCloseThePlayfield) {
    requireFullRows();
    if (HasFatalFailure()) {
        return;
    }
    for (int r = 1; r <= BOARD_ROWS; ++r) {
        for (int c = 1; c <= BOARD_COLUMNS; ++c) {
            const bool border = r == 1 || r == BOARD_ROWS || c == 1 || c == BOARD_COLUMNS;
            if (border) {
                const Glyph glyph = cell(r, c);
                EXPECT_TRUE(glyph == WALL_H_GLYPH || glyph == WALL_V_GLYPH || !hasRole(glyph))
                    << "row " << r << ", column " << c << " holds byte " << int{glyph};
            }
        }
    }
}

TEST_F(ShippedData, MazeHoldsNoDotGremlinGhostOrPlayer) {
    requireFullRows();
    if (HasFatalFailure()) {
        return;
    }
    for (int r = 1; r <= BOARD_ROWS; ++r) {
        for (int c = 1; c <= BOARD_COLUMNS; ++c) {
            const Glyph glyph = cell(r, c);
            EXPECT_TRUE(!hasRole(glyph) || glyph == BLANK_GLYPH || glyph == PRIZE_GLYPH)
                << "row " << r << ", column " << c << " holds byte " << int{glyph};
        }
    }
}

TEST_F(ShippedData, EnoughPrizesToWinAndRoomForAFullGame) {
    requireFullRows();
    if (HasFatalFailure()) {
        return;
    }
    int prizes = 0;
    int startCells = 0;
    for (int r = 1; r <= BOARD_ROWS; ++r) {
        for (int c = 1; c <= BOARD_COLUMNS; ++c) {
            prizes += cell(r, c) == PRIZE_GLYPH;
            startCells += cell(r, c) == BLANK_GLYPH && inStartArea(r, c);
        }
    }
    EXPECT_GE(prizes, PRIZES_TO_WIN);
    EXPECT_GE(startCells, MIN_START_CELLS);
}

// From any blank cell of the start area, straight steps over floor and
// prizes reach every blank cell and every prize on the board: nobody starts
// in a sealed pocket and no prize is out of reach.
TEST_F(ShippedData, OpenFloorIsOneConnectedPiece) {
    requireFullRows();
    if (HasFatalFailure()) {
        return;
    }
    auto open = [this](int r, int c) {
        return r >= 1 && r <= BOARD_ROWS && c >= 1 && c <= BOARD_COLUMNS &&
               (cell(r, c) == BLANK_GLYPH || cell(r, c) == PRIZE_GLYPH);
    };
    std::array<std::array<bool, BOARD_COLUMNS + 1>, BOARD_ROWS + 1> reached{};
    std::deque<std::pair<int, int>> frontier;
    for (int r = FIRST_START_ROW; r <= LAST_START_ROW && frontier.empty(); ++r) {
        for (int c = FIRST_START_COLUMN; c <= LAST_START_COLUMN && frontier.empty(); ++c) {
            if (cell(r, c) == BLANK_GLYPH) {
                frontier.emplace_back(r, c);
                reached[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = true;
            }
        }
    }
    ASSERT_FALSE(frontier.empty()) << "no blank cell in the start area";
    constexpr std::array<std::pair<int, int>, 4> STEPS{{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}};
    while (!frontier.empty()) {
        auto [r, c] = frontier.front();
        frontier.pop_front();
        for (auto [dr, dc] : STEPS) {
            const int nr = r + dr;
            const int nc = c + dc;
            if (open(nr, nc) &&
                !reached[static_cast<std::size_t>(nr)][static_cast<std::size_t>(nc)]) {
                reached[static_cast<std::size_t>(nr)][static_cast<std::size_t>(nc)] = true;
                frontier.emplace_back(nr, nc);
            }
        }
    }
    for (int r = 1; r <= BOARD_ROWS; ++r) {
        for (int c = 1; c <= BOARD_COLUMNS; ++c) {
            EXPECT_TRUE(!open(r, c) ||
                        reached[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)])
                << "row " << r << ", column " << c << " cannot be reached";
        }
    }
}

// The reader splits lines at CR LF only, drops byte 0 and stops at byte 26:
// any of these in the file would shift or cut what the game sees.
TEST(ShippedDataFile, EveryLineEndsWithCrLfAndNothingIsDroppedOrCut) {
    const std::string bytes = shippedBytes();
    ASSERT_FALSE(bytes.empty());
    ASSERT_GE(bytes.size(), 2U);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "lone CR at byte " << i;
        } else if (bytes[i] == '\n') {
            EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "LF without CR at byte " << i;
        }
        EXPECT_NE(bytes[i], '\0') << "byte " << i;
        EXPECT_NE(bytes[i], '\x1A') << "byte " << i;
    }
}

}  // namespace
}  // namespace vortel
