// Whole games played for thousands of frames on the simulated machine: many
// gremlins, weak and strong players, random keys. After every frame the Board,
// the Gremlin table, the counters and the screen must tell the same story.
//
// Where the Board and the Gremlin table may part for a while is narrow: a
// figure that shares a cell with another one (the player stepping diagonally
// onto a gremlin, two red gremlins after the penalty, a gremlin stepping onto
// a cell whose figure is already missing) can go missing from the Board when
// the other leaves or is eaten, and stays missing until it moves. Anything
// else that leaves a live gremlin off the Board, or a gremlin glyph on it
// without a live gremlin, is a fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/board.h"
#include "flow/data_file.h"
#include "flow/game_flow.h"
#include "flow/game_setup.h"
#include "machine/keys.h"
#include "machine/text_colours.h"
#include "support/hand_made_data.h"
#include "support/sim_game.h"

namespace vortel {
namespace {

constexpr int LOGO_LINES = 9;
constexpr std::size_t SLOTS = LAST_GREMLIN_SLOT + 1;
// A game still going after this many frames is cancelled with Esc.
constexpr int FRAME_CAP = 700;
// The game sizes itself from the score of the game before: 4000 gives 40.
constexpr std::int16_t SCORE_FOR_40_GREMLINS = 4000;

struct Spot {
    int row = 0;
    int column = 0;
    bool operator==(const Spot&) const = default;
    auto operator<=>(const Spot&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Spot& s) {
    return out << "(" << s.row << ", " << s.column << ")";
}

bool isPlayerGlyph(Glyph g) {
    return g == PLAYER_WEAK_GLYPH || g == PLAYER_GLYPH || g == PLAYER_STRONG_GLYPH;
}
bool isGremlinGlyph(Glyph g) {
    return g == GREMLIN_GLYPH || g == RED_GREMLIN_GLYPH;
}

Glyph glyphForPower(int power) {
    if (power < 1) {
        return PLAYER_WEAK_GLYPH;
    }
    return power > 300 ? PLAYER_STRONG_GLYPH : PLAYER_GLYPH;
}

// Everything the checks of one frame compare with the frame before.
struct Figures {
    Spot player;
    std::array<bool, SLOTS> live{};
    std::array<Glyph, SLOTS> glyph{};
    std::array<Spot, SLOTS> at{};
    std::array<Direction, SLOTS> dir{};
    // The Board's cells, [1..25][1..80]; 0 beyond the end of a short row.
    std::array<std::array<Glyph, BOARD_COLUMNS + 2>, BOARD_ROWS + 2> board{};
    std::array<std::size_t, BOARD_ROWS + 1> rowLength{};
    int ghostsLeft = 0;
    int gremlinsLeft = 0;
    int gremlinCount = 0;
    int dots = 0;
    int ghosts = 0;
    int prizes = 0;

    Glyph boardAt(Spot s) const {
        return board[static_cast<std::size_t>(s.row)][static_cast<std::size_t>(s.column)];
    }
    // Another live gremlin than `self` stands at `s`.
    bool otherGremlinAt(Spot s, std::size_t self) const {
        for (std::size_t t = 1; t < SLOTS; ++t) {
            if (t != self && live[t] && at[t] == s) {
                return true;
            }
        }
        return false;
    }
};

struct Events {
    int frames = 0;
    int games = 0;
    int eats = 0;
    int catches = 0;
    int ghostsWoken = 0;
    int redsBred = 0;
    int prizes = 0;
    int cancels = 0;
    int endedOutOfGremlins = 0;
    int endedOutOfPower = 0;
    int endedOutOfScore = 0;
    int endedAllPrizes = 0;
    int mostHiddenAtOnce = 0;
};

// The star boxes of the set-up: slot, row, middle column.
constexpr int STAR_BOXES[][3] = {
    {3, 13, 40}, {6, 13, 8},   {9, 13, 72},  {12, 7, 40},  {15, 7, 56}, {18, 7, 24},  {21, 7, 8},
    {24, 7, 72}, {27, 19, 40}, {30, 19, 24}, {33, 19, 56}, {36, 19, 8}, {39, 19, 72},
};

// Screen cells the board does not own: the SCORE and POWER fields, the BEST
// SCORE field and the speed readout.
bool screenOnly(int row, int column) {
    if (row == 1) {
        return (column >= 10 && column <= 26) || (column >= 55 && column <= 71);
    }
    if (row == BOARD_ROWS) {
        return (column >= 2 && column <= 23) || (column >= 70 && column <= 77);
    }
    return false;
}

class FrameChecker {
  public:
    explicit FrameChecker(test::SimGame& g) : g_(g) {}

    // After setUpGame: the state every game starts from.
    void startGame() {
        ++events.games;
        mazePrizes_ = 0;
        for (int r = 1; r <= BOARD_ROWS; ++r) {
            for (char c : g_.game.mazeRows[static_cast<std::size_t>(r)]) {
                const auto glyph = static_cast<Glyph>(c);
                mazePrizes_ += glyph == PRIZE_GLYPH ? 1 : 0;
                ASSERT_FALSE(isPlayerGlyph(glyph) || isGremlinGlyph(glyph) ||
                             glyph == GHOST_GLYPH || glyph == DOT_GLYPH)
                    << "the maze itself holds a figure's glyph in row " << r;
            }
        }
        for (auto& row : boxCells_) {
            row.fill(0);
        }
        for (const auto& box : STAR_BOXES) {
            if (box[0] <= g_.game.gremlinCount) {
                const auto row = static_cast<std::size_t>(box[1]);
                const auto middle = static_cast<std::size_t>(box[2]);
                boxCells_[row][middle - 1] = '(';
                boxCells_[row][middle] = '*';
                boxCells_[row][middle + 1] = ')';
            }
        }
        hiddenSlots_.fill(false);
        playerHidden_ = false;
        undrawnReds_.clear();
        before_ = capture();
        EXPECT_EQ(before_.gremlinsLeft, before_.gremlinCount);
        EXPECT_EQ(before_.dots, 100);
        EXPECT_EQ(before_.boardAt(before_.player), PLAYER_WEAK_GLYPH);
        atSetUp_ = true;
        check("after the set-up");
        atSetUp_ = false;
    }

    // After every frame.
    void afterFrame(const std::string& where) {
        ++events.frames;
        check(where);
    }

    Events events;

  private:
    Figures capture() const {
        const GameState& game = g_.game;
        Figures f;
        f.player = {game.playerRow, game.playerCol};
        for (std::size_t s = 1; s < SLOTS; ++s) {
            f.live[s] = static_cast<int>(s) <= game.gremlinCount && game.gremlinDir[s] != DIR_DEAD;
            f.glyph[s] = game.gremlinGlyph[s];
            f.at[s] = {game.gremlinRow[s], game.gremlinCol[s]};
            f.dir[s] = game.gremlinDir[s];
        }
        f.ghostsLeft = game.ghostsLeft;
        f.gremlinsLeft = game.gremlinsLeft;
        f.gremlinCount = game.gremlinCount;
        for (std::size_t r = 1; r <= BOARD_ROWS; ++r) {
            const std::string& row = game.boardRows[r];
            f.rowLength[r] = row.size();
            for (std::size_t i = 0; i < row.size() && i < BOARD_COLUMNS; ++i) {
                const auto glyph = static_cast<Glyph>(row[i]);
                f.board[r][i + 1] = glyph;
                f.dots += glyph == DOT_GLYPH ? 1 : 0;
                f.ghosts += glyph == GHOST_GLYPH ? 1 : 0;
                f.prizes += glyph == PRIZE_GLYPH ? 1 : 0;
            }
        }
        return f;
    }

    static bool inside(Spot s) {
        return s.row > 1 && s.row < BOARD_ROWS && s.column > 1 && s.column < BOARD_COLUMNS;
    }

    void check(const std::string& where) {
        SCOPED_TRACE(where);
        const Figures now = capture();
        checkTable(now);
        checkGremlinsOnBoard(now);
        checkBoardGlyphs(now);
        checkPlayer(now);
        checkCounters(now);
        checkScreenAgainstBoard(now);
        countEvents(now);
        before_ = now;
    }

    // Slots 1..gremlinCount are live or dead, the rest unused; the count of
    // live ones is gremlinsLeft.
    void checkTable(const Figures& now) {
        const GameState& game = g_.game;
        EXPECT_LE(now.gremlinCount, LAST_GREMLIN_SLOT);
        EXPECT_GE(now.gremlinCount, before_.gremlinCount) << "gremlinCount fell during a game";
        int live = 0;
        for (std::size_t s = 1; s < SLOTS; ++s) {
            if (static_cast<int>(s) > now.gremlinCount) {
                if (game.gremlinGlyph[s] != NO_GREMLIN_GLYPH || game.gremlinDir[s] != DIR_NONE) {
                    ADD_FAILURE() << "slot " << s << " above gremlinCount is in use";
                }
            } else if (now.live[s]) {
                ++live;
                if (!isGremlinGlyph(now.glyph[s]) || now.dir[s] < DIR_NONE ||
                    now.dir[s] > DIR_UP_LEFT || !inside(now.at[s])) {
                    ADD_FAILURE() << "live slot " << s << ": glyph " << int{now.glyph[s]}
                                  << ", heading " << now.dir[s] << ", at " << now.at[s];
                }
            } else if (now.glyph[s] != BLANK_GLYPH || now.at[s] != Spot{1, 1}) {
                ADD_FAILURE() << "dead slot " << s << ": glyph " << int{now.glyph[s]} << " at "
                              << now.at[s];
            }
        }
        EXPECT_EQ(now.gremlinsLeft, live) << "gremlinsLeft against the live slots";
    }

    // Every live slot's glyph stands on the Board at its cell, unless the slot
    // went missing by sharing its cell, and stays missing until it moves.
    void checkGremlinsOnBoard(const Figures& now) {
        int hidden = 0;
        for (std::size_t s = 1; s < SLOTS; ++s) {
            if (!now.live[s]) {
                hiddenSlots_[s] = false;
                continue;
            }
            const Spot at = now.at[s];
            const Glyph shown = now.boardAt(at);
            if (shown == now.glyph[s]) {
                hiddenSlots_[s] = false;
                continue;
            }
            ++hidden;
            const bool stillMissing = hiddenSlots_[s] && before_.live[s] && before_.at[s] == at &&
                                      before_.glyph[s] == now.glyph[s];
            const bool shared = before_.player == at || now.player == at ||
                                before_.otherGremlinAt(at, s) || now.otherGremlinAt(at, s);
            EXPECT_TRUE(stillMissing || shared)
                << "slot " << s << " (glyph " << int{now.glyph[s]} << ") at " << at
                << " is not on the Board, which holds " << int{shown}
                << ", and no other figure shared its cell";
            EXPECT_TRUE(shown == BLANK_GLYPH || shown == GHOST_GLYPH || isPlayerGlyph(shown) ||
                        isGremlinGlyph(shown))
                << "a missing gremlin's cell " << at << " holds " << int{shown};
            hiddenSlots_[s] = true;
        }
        events.mostHiddenAtOnce = std::max(events.mostHiddenAtOnce, hidden);
    }

    // Every gremlin glyph on the Board belongs to a live slot at that cell,
    // and a player glyph stands only on the player's cell.
    void checkBoardGlyphs(const Figures& now) {
        for (int r = 1; r <= BOARD_ROWS; ++r) {
            const auto& row = now.board[static_cast<std::size_t>(r)];
            for (int c = 1; c <= BOARD_COLUMNS; ++c) {
                const auto glyph = row[static_cast<std::size_t>(c)];
                if (glyph < BLANK_GLYPH && !isGremlinGlyph(glyph) && !isPlayerGlyph(glyph)) {
                    continue;  // the common case: nothing with a role below the blank
                }
                const Spot at{r, c};
                if (isGremlinGlyph(glyph)) {
                    bool owned = false;
                    for (std::size_t s = 1; s < SLOTS; ++s) {
                        owned = owned || (now.live[s] && now.at[s] == at && now.glyph[s] == glyph);
                    }
                    EXPECT_TRUE(owned) << "gremlin glyph " << int{glyph} << " at " << at
                                       << " belongs to no live slot there";
                }
                if (isPlayerGlyph(glyph) && at != now.player) {
                    ADD_FAILURE() << "a player glyph at " << at << ", away from the player at "
                                  << now.player;
                }
            }
        }
    }

    void checkPlayer(const Figures& now) {
        const GameState& game = g_.game;
        EXPECT_TRUE(inside(now.player)) << now.player;
        // The set-up starts every player weak; each step then picks by power.
        if (!atSetUp_) {
            EXPECT_EQ(game.playerGlyph, glyphForPower(game.power)) << "power " << game.power;
        } else {
            EXPECT_EQ(game.playerGlyph, PLAYER_WEAK_GLYPH);
        }
        EXPECT_GE(game.playerDir, DIR_NONE);
        EXPECT_LE(game.playerDir, DIR_UP_LEFT);

        const Glyph shown = now.boardAt(now.player);
        const bool caught = now.ghostsLeft > before_.ghostsLeft;
        const bool moved = now.player != before_.player;
        if (!isPlayerGlyph(shown)) {
            const bool stillMissing = playerHidden_ && !moved;
            const bool shared =
                before_.otherGremlinAt(now.player, 0) || now.otherGremlinAt(now.player, 0);
            EXPECT_TRUE(stillMissing || shared)
                << "the player at " << now.player << " is not on the Board, which holds "
                << int{shown} << ", and no gremlin shared the cell";
            EXPECT_TRUE(shown == BLANK_GLYPH || isGremlinGlyph(shown))
                << "a missing player's cell holds " << int{shown};
            playerHidden_ = true;
            return;
        }
        // A step writes the glyph just chosen; standing still keeps the old one.
        if (moved && !caught) {
            EXPECT_EQ(shown, game.playerGlyph) << "the player stepped to " << now.player;
        }
        // A gremlin under the player that walks off blanks the cell, and the
        // player standing still then steps onto it afresh.
        const bool uncovered = before_.otherGremlinAt(now.player, 0);
        if (!moved && !caught && !playerHidden_ && !(uncovered && shown == game.playerGlyph)) {
            EXPECT_EQ(shown, before_.boardAt(now.player))
                << "the player's glyph changed on the Board without a move";
        }
        playerHidden_ = false;
    }

    void checkCounters(const Figures& now) {
        const GameState& game = g_.game;
        EXPECT_GE(now.ghostsLeft, before_.ghostsLeft);
        EXPECT_LE(now.ghosts, now.ghostsLeft) << "more ghosts on the Board than catches";
        EXPECT_LE(now.dots, before_.dots) << "a dot appeared during play";
        EXPECT_EQ(game.prizesTaken - 1, mazePrizes_ - now.prizes)
            << "prizes taken against the Board";
        EXPECT_GE(game.frameDelay, 0.0F);
        for (std::size_t r = 1; r <= BOARD_ROWS; ++r) {
            if (now.rowLength[r] != game.mazeRows[r].size()) {
                ADD_FAILURE() << "row " << r << " changed its length";
            }
        }
    }

    // The screen mirrors the Board except where a figure's mark outlives it:
    // the star boxes, a ghost still showing the caught player, and a woken
    // ghost's red gremlin that has not moved yet.
    void checkScreenAgainstBoard(const Figures& now) {
        const Console& console = g_.machine.console;
        const bool caught = now.ghostsLeft > before_.ghostsLeft;
        std::set<Spot> undrawn;
        int faults = 0;
        for (int r = 1; r <= BOARD_ROWS && faults < 5; ++r) {
            for (int c = 1; c <= BOARD_COLUMNS && faults < 5; ++c) {
                if (screenOnly(r, c)) {
                    continue;
                }
                const Spot at{r, c};
                const Cell& seen = console.cell(r, c);
                const Glyph board = now.boardAt(at);
                bool undrawnRed = false;
                if (const char* fault = screenFault(now, at, seen, board, caught, undrawnRed)) {
                    ++faults;
                    ADD_FAILURE() << "screen " << at << ": byte " << int{seen.byte} << " in "
                                  << int{seen.foreground} << " on " << int{seen.background}
                                  << ", Board " << int{board} << ": " << fault;
                }
                if (undrawnRed) {
                    undrawn.insert(at);
                }
            }
        }
        undrawnReds_ = std::move(undrawn);
    }

    // What is wrong with one screen cell, or nothing.
    const char* screenFault(const Figures& now, Spot at, const Cell& seen, Glyph board, bool caught,
                            bool& undrawnRed) const {
        auto colours = [&seen](int foreground, int background) {
            return seen.foreground == foreground && seen.background == background;
        };
        const char box =
            boxCells_[static_cast<std::size_t>(at.row)][static_cast<std::size_t>(at.column)];
        if (box != 0 && seen.byte == static_cast<Glyph>(box)) {
            return colours(LIGHT_BLUE, BLACK) ? nullptr : "star box colours";
        }
        const bool catchMark = colours(BLACK, RED);
        if (board == GHOST_GLYPH) {
            if (!catchMark) {
                return "a ghost keeps the mark of the catch";
            }
            const bool stood =
                isPlayerGlyph(seen.byte) || seen.byte == BLANK_GLYPH || isGremlinGlyph(seen.byte);
            return stood ? nullptr : "a ghost shows what stood on the caught player's cell";
        }
        if (board == RED_GREMLIN_GLYPH && seen.byte != RED_GREMLIN_GLYPH) {
            undrawnRed = true;
            // A ghost made this frame may wake in the same frame.
            const bool wasGhost =
                before_.boardAt(at) == GHOST_GLYPH || undrawnReds_.count(at) > 0 || caught;
            return catchMark && wasGhost
                       ? nullptr
                       : "only a woken ghost's red gremlin is on the Board before it is drawn";
        }
        if (seen.byte != board) {
            return "the screen shows another glyph than the Board";
        }
        const bool playerCell = at == now.player;
        switch (board) {
            case DOT_GLYPH:
                return colours(YELLOW, BLACK) ? nullptr : "dot colours";
            case WALL_H_GLYPH:
            case WALL_V_GLYPH:
                return colours(LIGHT_GREY, BLACK) ? nullptr : "wall colours";
            case GREMLIN_GLYPH:
                return playerCell || colours(LIGHT_GREEN, BLACK) ? nullptr : "gremlin colours";
            case RED_GREMLIN_GLYPH:
                return playerCell || colours(LIGHT_RED, BLACK) ? nullptr : "red gremlin colours";
            case PLAYER_WEAK_GLYPH:
            case PLAYER_GLYPH:
            case PLAYER_STRONG_GLYPH:
                return colours(WHITE, BLACK) || colours(WHITE, BLUE) || colours(YELLOW, LIGHT_GREY)
                           ? nullptr
                           : "player colours";
            default:
                return nullptr;
        }
    }

    // Births are slots that came to life, or were eaten and born again in the
    // frame (a normal gremlin turned red, or a gremlin that changed its cell
    // and has no heading: a move always leaves one).
    void countEvents(const Figures& now) {
        const int catches = now.ghostsLeft - before_.ghostsLeft;
        int births = 0;
        for (std::size_t s = 1; s < SLOTS; ++s) {
            if (!now.live[s]) {
                continue;
            }
            const bool born =
                !before_.live[s] ||
                (before_.glyph[s] == GREMLIN_GLYPH && now.glyph[s] != GREMLIN_GLYPH) ||
                (before_.at[s] != now.at[s] && now.dir[s] == DIR_NONE);
            if (!born) {
                continue;
            }
            ++births;
            if (before_.boardAt(now.at[s]) == GHOST_GLYPH) {
                ++events.ghostsWoken;
            } else {
                ++events.redsBred;
            }
        }
        events.catches += catches;
        events.eats += births - (now.gremlinsLeft - before_.gremlinsLeft);
        events.prizes += g_.game.prizesTaken > prizesBefore_ ? 1 : 0;
        prizesBefore_ = g_.game.prizesTaken;
    }

    test::SimGame& g_;
    Figures before_;
    std::array<bool, SLOTS> hiddenSlots_{};
    bool playerHidden_ = false;
    std::set<Spot> undrawnReds_;
    // The star box character drawn at each screen cell, 0 where there is none.
    std::array<std::array<char, BOARD_COLUMNS + 2>, BOARD_ROWS + 1> boxCells_{};
    bool atSetUp_ = false;
    int mazePrizes_ = 0;
    int prizesBefore_ = 1;
};

std::string shippedDataFile() {
    std::ifstream in(VORTEL_SOURCE_DIR "/data/VORTEL.DAT", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void loadData(test::SimGame& g, const std::string& bytes) {
    g.sim.files["VORTEL.DAT"] = bytes;
    openDataFile(g.machine);
    for (int i = 0; i < LOGO_LINES; ++i) {
        readLogoLine(g.machine);
    }
    ASSERT_TRUE(loadMaze(g.game, g.machine));
}

struct GameCase {
    const char* name;
    bool shippedMaze;
    // The power carried in; the set-up adds 50 (and -50 gives a player at 0).
    std::int16_t powerBefore;
    std::int16_t scoreBefore;
    std::int16_t soundOn;
    // Steers for the nearest gremlin half of the time instead of at random.
    bool chaser = false;
};

const GameCase GAMES[] = {
    {"weak player, 40 gremlins", true, -50, SCORE_FOR_40_GREMLINS, 0},
    {"strong player, 40 gremlins", true, 1000, SCORE_FOR_40_GREMLINS, 0},
    {"weak player with sound", true, -50, SCORE_FOR_40_GREMLINS, 2},
    {"player at 150", true, 100, SCORE_FOR_40_GREMLINS, 0},
    {"weak player in an open box", false, -50, SCORE_FOR_40_GREMLINS, 0},
    {"strong player in an open box", false, 1000, SCORE_FOR_40_GREMLINS, 0},
    {"weak player, 20 gremlins", true, -50, 2000, 0},
    {"weak player again", true, -50, SCORE_FOR_40_GREMLINS, 0},
    {"player at 350", true, 300, SCORE_FOR_40_GREMLINS, 0},
    {"weak player in an open box again", false, -50, SCORE_FOR_40_GREMLINS, 0},
    {"strong chaser, 5 gremlins in an open box", false, 3000, 0, 0, true},
    {"strong chaser, 40 gremlins in an open box", false, 5000, SCORE_FOR_40_GREMLINS, 0, true},
    {"weak chaser in an open box", false, -50, SCORE_FOR_40_GREMLINS, 0, true},
    {"strong chaser, 5 gremlins", true, 3000, 0, 0, true},
    {"chaser at 250, 40 gremlins", true, 200, SCORE_FOR_40_GREMLINS, 0, true},
};

// The heading key toward the nearest live gremlin: diagonal unless it lies
// in the player's row or column.
std::optional<std::string> keyTowardNearestGremlin(const GameState& game) {
    int best = 0;
    int dr = 0;
    int dc = 0;
    for (int s = 1; s <= game.gremlinCount; ++s) {
        const auto i = static_cast<std::size_t>(s);
        if (game.gremlinDir[i] == DIR_DEAD) {
            continue;
        }
        const int r = game.gremlinRow[i] - game.playerRow;
        const int c = game.gremlinCol[i] - game.playerCol;
        const int distance = std::max(std::abs(r), std::abs(c));
        if (distance > 0 && (best == 0 || distance < best)) {
            best = distance;
            dr = (r > 0) - (r < 0);
            dc = (c > 0) - (c < 0);
        }
    }
    if (best == 0) {
        return std::nullopt;
    }
    // Scan codes by (dr + 1, dc + 1); the middle one, no step, is never asked for.
    static constexpr ScanCode SCANS[3][3] = {
        {ScanCode::Home, ScanCode::Up, ScanCode::PageUp},
        {ScanCode::Left, ScanCode::KeypadCentre, ScanCode::Right},
        {ScanCode::End, ScanCode::Down, ScanCode::PageDown}};
    return extendedKey(SCANS[dr + 1][dc + 1]);
}

// The random player's keys: mostly headings, now and then Del or a speed key,
// rarely a cancel.
std::vector<std::string> randomKeys(std::mt19937& keys) {
    static constexpr ScanCode HEADING_SCANS[] = {
        ScanCode::Home,  ScanCode::Up,  ScanCode::PageUp, ScanCode::Left,
        ScanCode::Right, ScanCode::End, ScanCode::Down,   ScanCode::PageDown};
    std::vector<std::string> typed;
    const unsigned roll = keys() % 1000;
    if (roll < 600) {
        return typed;  // no key this frame
    }
    const int count = roll < 950 ? 1 : 2;  // two keys: only the last counts
    for (int i = 0; i < count; ++i) {
        const unsigned kind = keys() % 100;
        if (kind < 75) {
            typed.push_back(extendedKey(HEADING_SCANS[keys() % 8]));
        } else if (kind < 85) {
            typed.push_back(extendedKey(ScanCode::Delete));
        } else if (kind < 92) {
            static const char* FASTER[] = {"F", "f", "\t"};
            typed.emplace_back(FASTER[keys() % 3]);
        } else if (kind < 99) {
            typed.push_back(keys() % 3 == 0 ? extendedKey(ScanCode::ShiftTab)
                                            : std::string(keys() % 2 ? "S" : "s"));
        } else if (keys() % 20 == 0) {
            static const std::string CANCELS[] = {test::ESC_KEY, "X", "x"};
            typed.emplace_back(CANCELS[keys() % 3]);
        } else {
            typed.emplace_back("q");  // a key that does nothing
        }
    }
    return typed;
}

// One pass over the games unless VORTEL_LONG_RUN_FRAMES asks for at least
// that many frames (scripts/soak): then the passes go on, each game with a
// fresh seed and fresh keys, until the frames are played.
long framesWanted() {
    const char* wanted = std::getenv("VORTEL_LONG_RUN_FRAMES");
    return wanted == nullptr ? 0 : std::strtol(wanted, nullptr, 10);
}

Events playLongRun() {
    test::SimGame g;
    const long wanted = framesWanted();
    // Frames last 0.26 s of virtual time at the default delay; the random
    // keys slow some games down far more.
    g.sim.setTimeLimit(std::max(6 * 3600.0, static_cast<double>(wanted) * 10.0));
    g.sim.setPollLimit(10000);
    const std::string shipped = shippedDataFile();
    EXPECT_FALSE(shipped.empty()) << "data/VORTEL.DAT is missing";
    const std::string handMade = test::handMadeDataFile();
    std::mt19937 keys(20261222U);
    FrameChecker run(g);

    int index = 0;
    do {
        for (const GameCase& c : GAMES) {
            SCOPED_TRACE(c.name);
            loadData(g, c.shippedMaze ? shipped : handMade);
            if (::testing::Test::HasFatalFailure()) {
                return run.events;
            }
            // A fresh seed for every game: the set-up reseeds from the seconds.
            g.sim.setTimeOfDay(8 + index, 7 * index % 60, 13 * index % 60, 0);
            ++index;
            g.game.power = c.powerBefore;
            g.game.score = c.scoreBefore;
            g.game.soundOn = c.soundOn;
            g.game.keyText.clear();
            setUpGame(g.game, g.machine);
            run.startGame();

            bool goesOn = true;
            int frame = 0;
            while (goesOn) {
                ++frame;
                if (frame > FRAME_CAP + 1) {
                    ADD_FAILURE() << "the game did not end after Esc";
                    break;
                }
                std::vector<std::string> typed = randomKeys(keys);
                if (c.chaser && keys() % 2 == 0) {
                    if (auto key = keyTowardNearestGremlin(g.game)) {
                        typed = {*key};
                    }
                }
                if (frame == FRAME_CAP) {
                    typed = {test::ESC_KEY};
                }
                for (const std::string& key : typed) {
                    g.sim.typeKey(key);
                }
                try {
                    goesOn = playFrame(g.game, g.machine);
                } catch (const std::exception& e) {
                    ADD_FAILURE() << "frame " << frame << " threw: " << e.what();
                    return run.events;
                } catch (const ProgramExit& e) {
                    ADD_FAILURE() << "frame " << frame << " ended the program with " << e.status;
                    return run.events;
                }
                run.afterFrame(std::string(c.name) + ", frame " + std::to_string(frame));
                if (::testing::Test::HasFailure()) {
                    return run.events;
                }
            }
            const GameState& game = g.game;
            Events& e = run.events;
            e.cancels += game.keyText == "X" ? 1 : 0;
            e.endedOutOfGremlins += game.gremlinsLeft <= 0 ? 1 : 0;
            e.endedOutOfPower += game.power <= -2000 ? 1 : 0;
            e.endedOutOfScore += game.score <= -2000 ? 1 : 0;
            e.endedAllPrizes += game.prizesTaken >= 16 ? 1 : 0;
        }
    } while (run.events.frames < wanted);
    return run.events;
}

void report(const Events& e, double seconds) {
    std::cout << "[ long run ] " << e.games << " games, " << e.frames << " frames in " << seconds
              << " s: " << e.eats << " eaten, " << e.catches << " catches, " << e.ghostsWoken
              << " ghosts woken, " << e.redsBred << " red gremlins bred, " << e.prizes
              << " prizes; ends: " << e.cancels << " cancelled, " << e.endedOutOfGremlins
              << " no gremlins left, " << e.endedOutOfPower << " power, " << e.endedOutOfScore
              << " score, " << e.endedAllPrizes << " prizes; at most " << e.mostHiddenAtOnce
              << " gremlins missing from the Board at once\n";
}

TEST(LongRun, BoardGremlinTableAndScreenAgreeFrameAfterFrame) {
    const auto start = std::chrono::steady_clock::now();
    const Events e = playLongRun();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    report(e, took.count());
    EXPECT_GE(e.frames, 3000);
    // The run is only worth its frames if the rare meetings happened too.
    EXPECT_GT(e.eats, 0);
    EXPECT_GT(e.catches, 0);
    EXPECT_GT(e.ghostsWoken, 0);
    EXPECT_GT(e.redsBred, 0);
}

}  // namespace
}  // namespace vortel
