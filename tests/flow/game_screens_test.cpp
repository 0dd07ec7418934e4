/*
 * Tests the screens around a game against a simulated machine: the ready screen on row 25, the
 * end-of-game messages and the play-again question. The Screens fixture draws a labelled board,
 * and its tests compare the console with text and colours worked out through overlay and
 * expectColours. ReadyScreen adds a tick callback that records row 25 while showReadyScreen runs,
 * because after Enter the row is restored before the call returns. Keys are queued before a call,
 * or timed to arrive during it, since the call runs to its end without handing control back to the
 * test body.
 */
#include "flow/game_screens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "flow/top_score.h"
#include "machine/keys.h"
#include "support/sim_game.h"

namespace vortel {
namespace {

using test::SimGame;

constexpr const char* TOP = "VORTEL.TOP";
constexpr const char* ENTER_PROMPT = "<< Press <ENTER> when ready >>";
constexpr const char* CONGRATULATIONS = " <  CONGRATULATIONS! > ";
constexpr int REST_FREQUENCY = 32767;

// Builds an expected row. The column counts from 1, and text running past the right edge is cut,
// so the row keeps its length: on an 80-character row, 5 characters at column 78 replace the last
// 3.
std::string overlay(std::string row, int column, const std::string& text) {
    auto at = static_cast<std::size_t>(column - 1);
    row.replace(at, std::min(text.size(), row.size() - at), text.substr(0, row.size() - at));
    return row;
}

// A boxed board whose rows tell themselves apart, drawn as a frame leaves it.
std::vector<std::string> labelledBoard() {
    std::vector<std::string> rows;
    for (int r = 1; r <= 25; ++r) {
        std::string row = "\xBA" + std::string(78, ' ') + "\xBA";
        std::string label = "r" + std::to_string(r);
        row.replace(3, label.size(), label);
        rows.push_back(row);
    }
    // Replaces the whole last row, label included, so row 25 is known by its bottom border and not
    // by r25.
    rows[24] = "\xC8" + std::string(78, '\xCD') + "\xBC";
    return rows;
}

class Screens : public ::testing::Test {
  protected:
    // Puts the same 25 rows into boardRows and on the console in colour 7 on 0, so that tests can
    // take boardRows as the expected text wherever a screen draws nothing. boardRows is indexed
    // from 1, like the console rows.
    void SetUp() override {
        g.setBoard(labelledBoard());
        g.machine.console.setColour(7, 0);
        for (int r = 1; r <= 25; ++r) {
            g.machine.console.placeCursor(r, 1);
            g.machine.console.writeText(g.game.boardRows[static_cast<std::size_t>(r)]);
        }
    }

    std::string textAt(int row, int column, std::size_t length) const {
        return g.screenRow(row).substr(static_cast<std::size_t>(column - 1), length);
    }

    // Both ends are included, and a last below first checks nothing. The end-of-game test relies
    // on that when its message text is empty.
    void expectColours(int row, int first, int last, int foreground, int background,
                       bool blink = false) const {
        for (int c = first; c <= last; ++c) {
            const Cell& cell = g.machine.console.cell(row, c);
            EXPECT_EQ(cell.foreground, foreground) << row << "," << c;
            EXPECT_EQ(cell.background, background) << row << "," << c;
            EXPECT_EQ(cell.blink, blink) << row << "," << c;
        }
    }

    SimGame g;
};

// What row 25 looked like while the ready screen waited for its key.
struct RowSnapshot {
    std::string text;
    // One cell per column, with column 1 at index 0.
    std::vector<Cell> cells;
    std::size_t tones = 0;  // rests not counted
    bool fileWritten = false;
};

class ReadyScreen : public Screens {
  protected:
    void SetUp() override {
        Screens::SetUp();
        // The set-up's BEST SCORE field.
        g.machine.console.setColour(14, 0);
        g.machine.console.placeCursor(25, 2);
        // Fills columns 2 to 23 with the value 0, whatever bestScore a test sets later. The ready
        // screen is expected to leave this field alone while it waits, which is why the comparison
        // below has a fixed 0.
        g.machine.console.writePicture("[ BEST SCORE: ##,### ]", 0);
        g.sim.onTick = [this](SimPlatform& sim) {
            const auto& tones = sim.tones();
            RowSnapshot shot{g.screenRow(25),
                             {},
                             static_cast<std::size_t>(std::count_if(
                                 tones.begin(), tones.end(),
                                 [](auto& t) { return t.frequency != REST_FREQUENCY; })),
                             sim.files.count(TOP) > 0};
            for (int c = 1; c <= 80; ++c) {
                shot.cells.push_back(g.machine.console.cell(25, c));
            }
            // A snapshot is stored when the text differs from the last one stored. A change of
            // colour alone adds nothing, and the cells, tone count and file flag are those of the
            // first tick that showed the text.
            if (snapshots.empty() || snapshots.back().text != shot.text) {
                snapshots.push_back(shot);
            }
        };
    }

    // The row as it stood when the Enter prompt first showed.
    const RowSnapshot& waitingRow() const {
        for (const RowSnapshot& shot : snapshots) {
            if (shot.text.substr(25, 30) == ENTER_PROMPT) {
                return shot;
            }
        }
        ADD_FAILURE() << "the Enter prompt never showed";
        return snapshots.front();
    }

    // The whole row has to return to plain border, so the BEST SCORE field drawn by SetUp must be
    // gone as well as the prompt.
    void expectRestoredRow() const {
        EXPECT_EQ(g.screenRow(25), g.game.boardRows[25]);
        expectColours(25, 1, 80, 7, 0);
    }

    std::vector<RowSnapshot> snapshots;
};

TEST_F(ReadyScreen, WithoutRecordShowsTopScoreAndWaitsForEnter) {
    struct Case {
        std::int16_t best, top;
    };
    // The best score has to exceed the top score to be a record: 0 against 120 falls short, and
    // the ties at 120 and -40 do not count either.
    for (const Case c : {Case{0, 120}, Case{120, 120}, Case{-40, -40}}) {
        // The pass before left row 25 as bare border, so the set-up is repeated to bring the BEST
        // SCORE field back. The old snapshots must go too, or waitingRow would find the earlier
        // prompt.
        SetUp();
        snapshots.clear();
        g.sim.files.erase(TOP);
        const double start = g.sim.now();
        g.game.bestScore = c.best;
        g.game.topScore = c.top;
        g.sim.typeKeys("\r");
        EXPECT_TRUE(showReadyScreen(g.game, g.machine));

        const RowSnapshot& shot = waitingRow();
        // The number is right-aligned in six places, so 120 and -40 both get three spaces in
        // front. With 13 characters before it and 2 after, the field is 21 long and fills columns
        // 58 to 78.
        std::string field = "[ TOP SCORE: " + std::string(6 - std::to_string(c.top).size(), ' ') +
                            std::to_string(c.top) + " ]";
        EXPECT_EQ(shot.text.substr(57, 21), field);
        EXPECT_EQ(shot.text.substr(1, 22), "[ BEST SCORE:      0 ]");
        for (int col = 58; col <= 78; ++col) {
            const Cell& cell = shot.cells[static_cast<std::size_t>(col - 1)];
            EXPECT_EQ(cell.foreground, 14);
            EXPECT_EQ(cell.background, 0);
            EXPECT_FALSE(cell.blink);
        }
        for (int col = 26; col <= 55; ++col) {
            EXPECT_EQ(shot.cells[static_cast<std::size_t>(col - 1)].foreground, 15);
        }
        EXPECT_EQ(g.game.topScore, c.top);
        EXPECT_EQ(g.sim.files.count(TOP), 0U) << "no record, no file";
        EXPECT_TRUE(g.sim.tones().empty());
        EXPECT_LT(g.sim.now() - start, 1.0) << "no celebration pause";
        expectRestoredRow();
    }
}

TEST_F(ReadyScreen, NewRecordIsSavedAndCelebrated) {
    g.game.bestScore = 1234;
    g.game.topScore = 100;
    g.sim.typeKeys("\r");
    EXPECT_TRUE(showReadyScreen(g.game, g.machine));

    EXPECT_EQ(g.game.topScore, 1234);
    // Written at once, before the jingles and the pause.
    EXPECT_EQ(g.sim.files[TOP], "12-22-2026,12:00:00, 1234 \r\n");

    auto congratulated = std::find_if(snapshots.begin(), snapshots.end(), [](auto& shot) {
        return shot.text.substr(29, 23) == CONGRATULATIONS;
    });
    // Ends the test if the text never showed, because the checks below dereference the iterator.
    ASSERT_NE(congratulated, snapshots.end());
    EXPECT_TRUE(congratulated->fileWritten);
    // The run has twelve tones in total, so a count of six at the first tick with this text puts
    // it between the two jingles.
    EXPECT_EQ(congratulated->tones, 6U) << "the first jingle, and only it, comes before the text";
    // The 23 characters stand in columns 30 to 52, inside the prompt's columns 26 to 55, so the
    // prompt drawn later overwrites them completely.
    for (int col = 30; col <= 52; ++col) {
        const Cell& cell = congratulated->cells[static_cast<std::size_t>(col - 1)];
        EXPECT_EQ(cell.foreground, 14);
        EXPECT_TRUE(cell.blink);
    }

    const RowSnapshot& shot = waitingRow();
    EXPECT_EQ(shot.text.substr(57, 21), "[ TOP SCORE:  1,234 ]");
    for (int col = 58; col <= 78; ++col) {
        EXPECT_EQ(shot.cells[static_cast<std::size_t>(col - 1)].foreground, 14);
        EXPECT_TRUE(shot.cells[static_cast<std::size_t>(col - 1)].blink);
    }
    // The prompt covers the congratulations.
    EXPECT_EQ(shot.text.find("CONGRATULATIONS"), std::string::npos);

    // Both jingles, (8, 8) then (12, 15), and the two-second pause.
    std::vector<int> heard;
    for (const auto& tone : g.sim.tones()) {
        if (tone.frequency != REST_FREQUENCY) {
            heard.push_back(tone.frequency);
        }
    }
    // The second six tones repeat the first six 110 higher: 1860 becomes 1970, and 1960 becomes
    // 2070.
    EXPECT_EQ(heard, (std::vector<int>{1860, 1595, 1600, 1610, 1735, 1960, 1970, 1705, 1710, 1720,
                                       1845, 2070}));
    EXPECT_GT(g.sim.now(), 2.0);
    expectRestoredRow();
}

TEST_F(ReadyScreen, ARecordReadBackByTheNextSetUpIsNotCelebratedAgain) {
    g.game.bestScore = 1234;
    g.game.topScore = 100;
    g.sim.typeKeys("\r");
    EXPECT_TRUE(showReadyScreen(g.game, g.machine));
    const std::string saved = g.sim.files[TOP];

    // The next game: its set-up reads the record back first.
    g.sim.advance(60.0);
    g.game.topScore = 0;
    // Reading the file lifts topScore from 0 to 1234, which ties with bestScore and so is no
    // record. Without this call 1234 would stand against 0 and be celebrated again.
    readTopScore(g.game, g.machine);
    EXPECT_EQ(g.game.topScore, 1234);
    g.sim.clearTones();
    // Otherwise waitingRow would return the first run's prompt, which shows the same score.
    snapshots.clear();
    const double start = g.sim.now();
    g.sim.typeKeys("\r");
    EXPECT_TRUE(showReadyScreen(g.game, g.machine));
    EXPECT_EQ(g.sim.files[TOP], saved) << "not written again a minute later";
    EXPECT_TRUE(g.sim.tones().empty());
    EXPECT_LT(g.sim.now() - start, 1.0);
    EXPECT_EQ(waitingRow().text.substr(57, 21), "[ TOP SCORE:  1,234 ]");
}

TEST_F(ReadyScreen, RecordWithSoundOffIsSavedInSilence) {
    g.game.soundOn = 0;
    // 0 beats -5, so a record need not be positive, and a score of 0 is written like any other.
    g.game.bestScore = 0;
    g.game.topScore = -5;
    g.sim.typeKeys("\r");
    EXPECT_TRUE(showReadyScreen(g.game, g.machine));
    EXPECT_EQ(g.sim.files[TOP], "12-22-2026,12:00:00, 0 \r\n");
    EXPECT_TRUE(g.sim.tones().empty());
    EXPECT_EQ(waitingRow().text.substr(57, 21), "[ TOP SCORE:      0 ]");
}

TEST_F(ReadyScreen, OnlyEnterOrEscEndsTheWait) {
    // Near misses stand beside plain keys: two of the extended keys have the character codes of
    // Enter and Esc as their scan codes, so a check that looked at the code alone would take them
    // for an answer.
    const std::vector<std::string> others = {"a",
                                             " ",
                                             "\n",
                                             "X",
                                             extendedKey(ScanCode{28}),  // keypad Enter's scan code
                                             extendedKey(ScanCode{ENTER_CHAR}),
                                             extendedKey(ScanCode{ESC_CHAR}),
                                             extendedKey(ScanCode::Up)};
    for (const std::string& ender : {std::string("\r"), test::ESC_KEY}) {
        SetUp();
        for (const std::string& key : others) {
            g.sim.typeKey(key);
        }
        g.sim.typeKeys(ender);
        g.sim.typeKeys("z");
        bool start = showReadyScreen(g.game, g.machine);
        EXPECT_EQ(start, ender == "\r");
        EXPECT_EQ(g.game.keyText, ender);
        EXPECT_EQ(g.sim.keysWaiting(), 1U) << "the key after the answer stays";
        if (start) {
            expectRestoredRow();
        } else {
            EXPECT_EQ(textAt(25, 26, 30), ENTER_PROMPT) << "Esc draws nothing more";
        }
        // Drains the leftover z, so that the next pass starts with its own keys alone.
        while (!g.sim.pollKey().empty()) {
        }
    }
}

TEST_F(ReadyScreen, WaitingForEnterIdlesInsteadOfSpinning) {
    // Enter arrives after five simulated seconds, and 2000 polls spread over them leave 2.5 ms per
    // poll on average. A wait that polled without letting time pass would use up the limit first.
    g.sim.setPollLimit(2000);
    g.sim.typeKeyAt(5.0, "\r");
    EXPECT_TRUE(showReadyScreen(g.game, g.machine));
    EXPECT_GE(g.sim.now(), 5.0);
}

// One ending: the state put into the game, then the texts and the power expected from it. Two
// limits are met from both sides: a power of -2000 gives the energy message and -1999 does not,
// and a score of 5001 makes an ace while 5000 does not.
struct EndCase {
    // Also ends up in the test's name, so it must be unique and made of letters and digits, as
    // GoogleTest requires.
    const char* name;
    std::int16_t power, score, gremlinsLeft;
    const char* keyText;
    std::int16_t prizesTaken, ghostsLeft;
    const char* ghostsLine;
    std::string messages;  // at row 25 from column 10
    bool ace;
    // An ace gains 500, capped at the 16-bit maximum: 100 becomes 600, but 32600 becomes 32767 and
    // not 33100. In the other endings the power stays as it was, even at -32768.
    std::int16_t powerAfter;
};

// Printed as its name, in the list of tests and in a failure's report.
void PrintTo(const EndCase& c, std::ostream* out) {
    *out << c.name;
}

const char* const ENERGY = " YOUR ENERGY HAS RUN OUT.  TRY AGAIN! ";
const char* const LOSING = "SORRY, YOU'RE LOSING TOO BADLY TO CONTINUE! ";
const char* const WIN = " YOU WIN!  ALL THE GREMLINS ARE GONE. ";
const char* const CANCEL = " GAME CANCELED BY PLAYER! ";
const char* const PRIZES = "Congratulations!  You got to all of the Prizes";
const char* const PLAY_AGAIN = " Play again(Y/N)? ";
// Both ace lines are padded to 46 characters, so they cover the same columns, 20 to 65.
const char* const ACE_1 = "  A Score over 5000 makes you an ACE!!        ";
const char* const ACE_2 = "  You'll have extra power to start next game. ";

class EndOfGameScreen : public Screens, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndOfGameScreen, ShowsGhostsReasonsAndBonus) {
    const EndCase& c = GetParam();
    g.game.power = c.power;
    g.game.score = c.score;
    g.game.gremlinsLeft = c.gremlinsLeft;
    g.game.keyText = c.keyText;
    g.game.prizesTaken = c.prizesTaken;
    g.game.ghostsLeft = c.ghostsLeft;
    showEndOfGameScreen(g.game, g.machine);

    std::string ghosts = c.ghostsLine;
    EXPECT_EQ(g.screenRow(24), overlay(g.game.boardRows[24], 20, ghosts));
    expectColours(24, 20, 19 + static_cast<int>(ghosts.size()), 14, 1);

    // The prompt goes on last because a long message runs into its place: WIN and CANCEL together
    // are 64 characters, reach from column 10 to 73, and lose their last 14 to the prompt at
    // column 60.
    std::string row25 = overlay(overlay(g.game.boardRows[25], 10, c.messages), 60, PLAY_AGAIN);
    EXPECT_EQ(g.screenRow(25), row25);
    expectColours(25, 10, 9 + static_cast<int>(c.messages.size()), 14, 1);
    expectColours(25, 60, 77, 14, 1);

    if (c.ace) {
        EXPECT_EQ(g.screenRow(10), overlay(g.game.boardRows[10], 20, ACE_1));
        EXPECT_EQ(g.screenRow(11), overlay(g.game.boardRows[11], 20, ACE_2));
        expectColours(10, 20, 65, 14, 1);
        expectColours(11, 20, 65, 14, 1);
    } else {
        EXPECT_EQ(g.screenRow(10), g.game.boardRows[10]);
        EXPECT_EQ(g.screenRow(11), g.game.boardRows[11]);
    }
    EXPECT_EQ(g.game.power, c.powerAfter);
    EXPECT_EQ(g.game.score, c.score) << "the final score stays for the next set-up";
    EXPECT_EQ(g.screenRow(1), g.game.boardRows[1]) << "nothing scrolled";
}

// When power and score are both at -2000, the energy message appears alone. A keyText of X counts
// as cancelling, while the underscore does not and leaves the message area as plain border.
INSTANTIATE_TEST_SUITE_P(
    Endings, EndOfGameScreen,
    ::testing::Values(EndCase{"CancelOneGhostAce", 100, 5200, 3, "X", 4, 1,
                              "YOU LEFT 1 GHOST BEHIND", CANCEL, true, 600},
                      EndCase{"WinAtScore5000NoAce", 100, 5000, 0, "", 1, 0,
                              "YOU LEFT 0 GHOSTS BEHIND", WIN, false, 100},
                      EndCase{"WinAtScore5001Ace", 100, 5001, 0, "", 1, 0,
                              "YOU LEFT 0 GHOSTS BEHIND", WIN, true, 600},
                      EndCase{"PowerAndScoreGone", -2000, -2000, 4, "", 2, 3,
                              "YOU LEFT 3 GHOSTS BEHIND", ENERGY, false, -2000},
                      EndCase{"PowerFarGone", -32768, 40, 4, "", 2, 2, "YOU LEFT 2 GHOSTS BEHIND",
                              ENERGY, false, -32768},
                      EndCase{"ScoreGone", -1999, -2000, 4, "", 2, 12, "YOU LEFT 12 GHOSTS BEHIND",
                              LOSING, false, -1999},
                      EndCase{"AllPrizes", 300, 4000, 5, "", 16, 0, "YOU LEFT 0 GHOSTS BEHIND",
                              PRIZES, false, 300},
                      EndCase{"WinThenCancelOnOneLine", 10, 900, 0, "X", 3, 1,
                              "YOU LEFT 1 GHOST BEHIND", std::string(WIN) + CANCEL, false, 10},
                      EndCase{"ExtendedKeyIsNoCancel", 10, 20, 2, "_", 1, 2,
                              "YOU LEFT 2 GHOSTS BEHIND", "", false, 10},
                      EndCase{"BonusStopsAtTheTop", 32600, 6000, 1, "X", 2, 0,
                              "YOU LEFT 0 GHOSTS BEHIND", CANCEL, true, 32767}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(Screens, EndMessagesThatDoNotFitBreakTheLine) {
    // Out of power, every gremlin gone and cancelled: the second message no
    // longer fits behind the first, so the window scrolls and it goes on at row 24.
    g.game.power = -2100;
    g.game.score = 100;
    // ENERGY ends at column 47, so the 38 characters of WIN would have to reach column 85.
    g.game.gremlinsLeft = 0;
    g.game.keyText = "X";
    g.game.prizesTaken = 3;
    g.game.ghostsLeft = 2;
    showEndOfGameScreen(g.game, g.machine);

    // Rows 1 to 24 move up by one and the first board row is lost, taking the ghosts line from row
    // 24 to 23. Row 25 lies outside the scrolling window and keeps its border and energy message.
    for (int r = 1; r <= 22; ++r) {
        EXPECT_EQ(g.screenRow(r), g.game.boardRows[static_cast<std::size_t>(r + 1)]) << r;
    }
    EXPECT_EQ(g.screenRow(23), overlay(g.game.boardRows[24], 20, "YOU LEFT 2 GHOSTS BEHIND"));
    std::string row24 = std::string(WIN) + CANCEL;
    // WIN and CANCEL take 64 columns from column 1, and the other 16 are expected as blanks in the
    // same colours as the text.
    row24.resize(80, ' ');
    EXPECT_EQ(g.screenRow(24), row24);
    expectColours(24, 1, 80, 14, 1);
    EXPECT_EQ(g.screenRow(25), overlay(overlay(g.game.boardRows[25], 10, ENERGY), 60, PLAY_AGAIN));
}

struct PlayAgainCase {
    const char* name;
    std::vector<std::string> keys;
    bool again;
    // Keys still queued after the answer. With y followed by n, the answer is yes and 1 key
    // remains, so reading beyond the answer would show up here.
    std::size_t keysLeft;
};

// Printed as its name, in the list of tests and in a failure's report.
void PrintTo(const PlayAgainCase& c, std::ostream* out) {
    *out << c.name;
}

class PlayAgain : public ::testing::TestWithParam<PlayAgainCase> {};

TEST_P(PlayAgain, AnswersYNXOrEscAndIgnoresTheRest) {
    const PlayAgainCase& c = GetParam();
    SimGame g;
    for (const std::string& key : c.keys) {
        g.sim.typeKey(key);
    }
    EXPECT_EQ(askPlayAgain(g.game, g.machine), c.again);
    EXPECT_EQ(g.sim.keysWaiting(), c.keysLeft);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PlayAgain,
    ::testing::Values(
        PlayAgainCase{"LowerY", {"y"}, true, 0}, PlayAgainCase{"UpperY", {"Y"}, true, 0},
        PlayAgainCase{"LowerN", {"n"}, false, 0}, PlayAgainCase{"UpperN", {"N"}, false, 0},
        PlayAgainCase{"LowerX", {"x"}, false, 0}, PlayAgainCase{"UpperX", {"X"}, false, 0},
        PlayAgainCase{"Esc", {test::ESC_KEY}, false, 0},
        PlayAgainCase{"OthersIgnored",
                      {"q", "1", "\r", "\t", " ", extendedKey(ScanCode::Up), "y", "n"},
                      true,
                      1},
        // Extended keys whose scan codes equal the codes of Y and N are neither.
        PlayAgainCase{"ExtendedYAndN",
                      {extendedKey(ScanCode{'Y'}), extendedKey(ScanCode{'N'}), "n"},
                      false,
                      0}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(PlayAgainWait, IdlesInsteadOfSpinning) {
    SimGame g;
    // The answer comes after four seconds, so the limit allows one poll per 2 ms on average, and a
    // busy loop would exceed it.
    g.sim.setPollLimit(2000);
    g.sim.typeKeyAt(4.0, "Y");
    EXPECT_TRUE(askPlayAgain(g.game, g.machine));
    EXPECT_GE(g.sim.now(), 4.0);
}

}  // namespace
}  // namespace vortel
