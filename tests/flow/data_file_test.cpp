// VORTEL.DAT through the loader: the logo fields, the two marker lines, the
// maze rows, files that end too early or are missing, and mazes without room.
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "flow/data_file.h"
#include "flow/game_flow.h"
#include "support/hand_made_data.h"
#include "support/sim_game.h"

namespace vortel {
namespace {

constexpr const char* DATA = "VORTEL.DAT";
constexpr const char* CORRUPT = " 'VORTEL.DAT' FILE MISSING OR CORRUPT! ";
constexpr const char* HIT_ANY_KEY = "Hit any key to return to system";

// The lines of a data file, by their place in it; each is written with CR LF.
struct DataLines {
    // The tests change these parts before bytes() joins them. Adding or removing an element shifts
    // the later lines, so the line numbers given here hold only for the default sizes.
    std::vector<std::string> logo;     // lines 1..9, as written
    std::vector<std::string> freeTop;  // lines 10..13
    std::string firstMarker = "<*>";   // line 14
    std::vector<std::string> maze;     // lines 15..39
    std::vector<std::string> freeLow;  // lines 40..45
    std::string secondMarker = "<*>";  // line 46
    std::vector<std::string> after;    // line 47 on

    // Builds a file the loader accepts: 9 + 4 + 1 + 25 + 6 + 1 = 46 lines. The logo lines are
    // quoted because an unquoted one loses its leading blanks and is split at a comma.
    DataLines() : maze(test::handMadeMaze()) {
        for (const std::string& line : test::handMadeLogo()) {
            logo.push_back("\"" + line + "\"");
        }
        freeTop.assign(4, "free text");
        freeLow.assign(6, "");
    }

    std::string bytes() const {
        std::string out;
        auto add = [&out](const std::string& line) { out += line + "\r\n"; };
        for (const auto* part : {&logo, &freeTop}) {
            for (const std::string& line : *part) {
                add(line);
            }
        }
        add(firstMarker);
        for (const auto* part : {&maze, &freeLow}) {
            for (const std::string& line : *part) {
                add(line);
            }
        }
        add(secondMarker);
        for (const std::string& line : after) {
            add(line);
        }
        return out;
    }
};

// Opens the file and reads the nine logo fields, as the title does.
std::vector<std::string> openAndReadLogo(test::SimGame& g, const std::string& bytes) {
    g.sim.files[DATA] = bytes;
    // The file stays open as number 1 after this helper, and loadMaze goes on from where the logo
    // reads stopped.
    openDataFile(g.machine);
    std::vector<std::string> logo;
    for (int i = 0; i < 9; ++i) {
        logo.push_back(readLogoLine(g.machine));
    }
    return logo;
}

// Takes a file through both steps in the order the loader needs, drops the logo and returns
// loadMaze's verdict.
bool load(test::SimGame& g, const std::string& bytes) {
    openAndReadLogo(g, bytes);
    return loadMaze(g.game, g.machine);
}

// Whether file number 1 is still open: a second open of it is refused.
bool dataFileOpen(test::SimGame& g) {
    try {
        g.machine.files.openFile(DATA, 1, FileMode::Read);
    } catch (const RuntimeError& error) {
        // Another error, such as a missing file, counts as not open.
        return error.code() == ErrorCode::FileAlreadyOpen;
    }
    // The probe's own open succeeded, so it is undone here; otherwise the next probe would find
    // the file open.
    g.machine.files.closeFile(1);
    return false;
}

std::vector<std::string> loadedMaze(const test::SimGame& g) {
    // Rows are stored from index 1, so element 0 is left out to compare with a plain list of 25.
    return {g.game.mazeRows.begin() + 1, g.game.mazeRows.end()};
}

// Gives each test its own simulated game. Tests that load several files make a fresh one for each,
// since a refused file stays open under number 1.
class DataFile : public ::testing::Test {
  protected:
    test::SimGame g;
};

TEST_F(DataFile, AGoodFileGivesTheLogoAndTheMazeAndIsClosed) {
    DataLines lines;
    EXPECT_EQ(openAndReadLogo(g, lines.bytes()), test::handMadeLogo());
    EXPECT_TRUE(dataFileOpen(g)) << "open between the logo and the maze";
    ASSERT_TRUE(loadMaze(g.game, g.machine));
    EXPECT_EQ(loadedMaze(g), test::handMadeMaze());
    EXPECT_FALSE(dataFileOpen(g));
}

TEST_F(DataFile, QuotedLogoLinesKeepTheirLeadingBlanksAndCommas) {
    DataLines lines;
    // Three forms of a field: quoted, which keeps blanks and comma; unquoted, which loses its
    // leading blanks; and a quote after a tab, which is ordinary text because it is not the first
    // character, while the blanks around the field are dropped.
    lines.logo[0] = "\"  # #, #\"";
    lines.logo[1] = "  # #";
    lines.logo[2] = "\t\"not quoted\"  ";
    EXPECT_EQ(openAndReadLogo(g, lines.bytes())[0], "  # #, #");
    // Read again from the start for the other two.
    test::SimGame fresh;
    fresh.sim.files[DATA] = lines.bytes();
    openDataFile(fresh.machine);
    (void)readLogoLine(fresh.machine);
    EXPECT_EQ(readLogoLine(fresh.machine), "# #");
    EXPECT_EQ(readLogoLine(fresh.machine), "\"not quoted\"");
}

TEST_F(DataFile, AnUnquotedCommaSplitsALogoLineAndThrowsTheMarkerOff) {
    DataLines lines;
    lines.logo[3] = "A,B";
    std::vector<std::string> logo = openAndReadLogo(g, lines.bytes());
    EXPECT_EQ(logo[3], "A");
    EXPECT_EQ(logo[4], "B");
    EXPECT_FALSE(loadMaze(g.game, g.machine));
}

TEST_F(DataFile, OnlyTheExactMarkerOnLine14Passes) {
    // Blanks, quotes and a comma all count here, unlike in a logo field: the marker line is
    // compared whole.
    for (const char* marker : {"<*> ", " <*>", "<*", "<+>", "", "\"<*>\"", "<*>,"}) {
        SCOPED_TRACE(std::string("line 14: [") + marker + "]");
        test::SimGame fresh;
        DataLines lines;
        lines.firstMarker = marker;
        EXPECT_FALSE(load(fresh, lines.bytes()));
        // The 25 empty strings are the untouched rows of a new game.
        EXPECT_EQ(loadedMaze(fresh), std::vector<std::string>(25)) << "no maze row is read";
        EXPECT_TRUE(dataFileOpen(fresh)) << "a bad file stays open";
    }
}

TEST_F(DataFile, FreeLinesMayHoldAnyText) {
    DataLines lines;
    // A marker among the free lines must not be taken for the real one, and the commas and lone
    // quote must not split or join lines, or the count up to the next marker would be off.
    lines.freeTop = {"", "<*>", "a, \"b\", c", "\t  "};
    lines.freeLow = {"<*>", "", "x", std::string(200, '#'), "\"", ",,,"};
    ASSERT_TRUE(load(g, lines.bytes()));
    EXPECT_EQ(loadedMaze(g), test::handMadeMaze());
}

TEST_F(DataFile, AWrongLine46IsFoundOnlyAfterTheWholeMaze) {
    DataLines lines;
    // One trailing blank is enough to refuse the file, though the maze itself is good.
    lines.secondMarker = "<*> ";
    EXPECT_FALSE(load(g, lines.bytes()));
    EXPECT_EQ(loadedMaze(g), test::handMadeMaze()) << "all 25 rows were read first";
    EXPECT_TRUE(dataFileOpen(g));
}

TEST_F(DataFile, LinesAfterTheSecondMarkerAreNotRead) {
    DataLines lines;
    // The first of these would be refused as a marker if it were looked at.
    lines.after = {"<*> ", "anything at all", ""};
    ASSERT_TRUE(load(g, lines.bytes()));
    EXPECT_EQ(loadedMaze(g), test::handMadeMaze());
    EXPECT_FALSE(dataFileOpen(g));
}

TEST_F(DataFile, MazeRowsAreTakenWholeAsTheyCome) {
    DataLines lines;
    // A short row is not padded, quotes and commas are plain characters, and an empty last row
    // still counts as one of the 25.
    lines.maze[4] = "\xBA   short";
    lines.maze[6] = "\xBA  a, \"quoted\" , b " + std::string(60, ' ') + "\xBA";
    lines.maze[24] = "";
    ASSERT_TRUE(load(g, lines.bytes()));
    EXPECT_EQ(loadedMaze(g), lines.maze);
}

// A maze of scenery with `blanks` blank cells where a game's set-up places
// things (rows 3..23, columns 3..78), and blank floor everywhere else.
std::vector<std::string> mazeWithRoom(int blanks) {
    // The blank border outside rows 3..23 and columns 3..78 lets the tests show that blanks there
    // do not count as room.
    std::vector<std::string> rows(25, std::string(80, ' '));
    for (int r = 3; r <= 23; ++r) {
        for (int c = 3; c <= 78; ++c) {
            rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)] = '\xB1';
        }
    }
    for (int i = 0; i < blanks; ++i) {
        // Fills from the top left, 76 cells to a row: i = 0 is row 3, column 3, and i = 140 is row
        // 4, column 67. The area holds 21 * 76 = 1596 cells, so a larger count would run on into
        // row 24.
        rows[static_cast<std::size_t>(2 + i / 76)][static_cast<std::size_t>(2 + i % 76)] = ' ';
    }
    return rows;
}

TEST_F(DataFile, AMazeNeedsRoomFor141BlankCellsWhereTheGameIsPlaced) {
    struct Case {
        int blanks;
        bool good;
    };
    // 140 and 141 stand on either side of the limit; 0 shows that the blank border gives no room,
    // and 1596 is the whole area blank.
    for (Case c : {Case{140, false}, Case{141, true}, Case{0, false}, Case{1596, true}}) {
        SCOPED_TRACE(c.blanks);
        test::SimGame fresh;
        DataLines lines;
        lines.maze = mazeWithRoom(c.blanks);
        EXPECT_EQ(load(fresh, lines.bytes()), c.good);
    }
}

TEST_F(DataFile, CellsPastTheEndOfAShortRowGiveNoRoom) {
    DataLines lines;
    lines.maze = mazeWithRoom(141);
    // Row 3 holds the first 76 blanks; cutting it after column 10 loses 68.
    lines.maze[2] = lines.maze[2].substr(0, 10);
    // Only 141 - 68 = 73 blanks remain. Treating the cut-off cells as blank would wrongly let the
    // maze through.
    EXPECT_FALSE(load(g, lines.bytes()));
}

// Whole runs of the program on files that the loader refuses.
void limitRun(test::SimGame& g) {
    // Bounds the simulated time and the polling, as these runs wait for keys and could otherwise
    // go on without end.
    g.sim.setTimeLimit(600);
    g.sim.setPollLimit(200000);
}

std::string screen(const test::SimGame& g) {
    std::string all;
    for (int r = 1; r <= 25; ++r) {
        // The newline after each row keeps a search from matching text that runs over from one row
        // to the next.
        all += g.screenRow(r) + "\n";
    }
    return all;
}

// The row on which `text` starts, or 0.
int rowStarting(const test::SimGame& g, const std::string& text) {
    for (int r = 1; r <= 25; ++r) {
        // Compares from column 1 only and gives the topmost match; 0 is free to mean "none"
        // because rows count from 1.
        if (g.screenRow(r).compare(0, text.size(), text) == 0) {
            return r;
        }
    }
    return 0;
}

// A file cut after `lines` whole lines.
std::string cutAfter(int lines) {
    std::string bytes = DataLines().bytes();
    std::size_t at = 0;
    for (int i = 0; i < lines; ++i) {
        // Steps past one CR LF per turn, so 0 gives an empty file. The count must not exceed the
        // file's 46 lines: a failed find plus 2 wraps round to 1, and the cut would land near the
        // start.
        at = bytes.find("\r\n", at) + 2;
    }
    return bytes.substr(0, at);
}

TEST(DataFileRun, AMissingFileEndsWithTheReportBeforeAnyTitle) {
    test::SimGame g;
    limitRun(g);
    // A key typed ahead must not dismiss the report; only the later one does.
    g.sim.typeKeys("n");
    g.sim.typeKeyAt(30.0, "q");
    EXPECT_EQ(runVortel(g.machine), 255);
    // Had the early "n" dismissed the report, the run would have ended before the key at 30
    // seconds.
    EXPECT_GE(g.sim.now(), 30.0);

    const int row = rowStarting(g, "File not found in line 0 of module VORTEL   at address ");
    // Fatal on failure, because the checks below use the row number.
    ASSERT_GT(row, 0) << screen(g);
    // The address may vary, so only its form of four and four hex digits is checked; the trailing
    // " *" takes in the blanks that fill the row to 80.
    EXPECT_TRUE(std::regex_match(g.screenRow(row),
                                 std::regex("File not found in line 0 of module VORTEL   at "
                                            "address [0-9A-F]{4}:[0-9A-F]{4} *")))
        << g.screenRow(row);
    ASSERT_LE(row + 2, 25);
    EXPECT_EQ(g.screenRow(row + 2).substr(0, 31), HIT_ANY_KEY);
    EXPECT_EQ(g.fileNotes(), "VORTEL.DAT: File not found (missing)\n");
    // Nothing of the title was drawn: only the report is on the screen.
    for (int r = 1; r <= 25; ++r) {
        if (r != row && r != row + 2) {
            EXPECT_EQ(g.screenRow(r), std::string(80, ' ')) << r;
        }
    }
}

TEST(DataFileRun, AFileEndingInTheLogoStopsTheTitleWithInputPastEnd) {
    // An empty file, one cut midway and one a single line short all run out within the nine logo
    // reads.
    for (int lines : {0, 4, 8}) {
        SCOPED_TRACE(lines);
        test::SimGame g;
        limitRun(g);
        g.sim.files[DATA] = cutAfter(lines);
        g.sim.typeKeyAt(30.0, "q");
        EXPECT_EQ(runVortel(g.machine), 255);
        EXPECT_NE(rowStarting(g, "Input past end of file in line 0 of module VORTEL   at address "),
                  0)
            << screen(g);
        EXPECT_TRUE(g.sim.tones().empty()) << "the title never began its animation";
        EXPECT_EQ(screen(g).find("Do you want the sound on"), std::string::npos);
    }
}

TEST(DataFileRun, AFileEndingAfterTheLogoStopsAfterTheSoundQuestion) {
    // Cuts at each boundary: after the logo, the free lines, the first marker, 16 maze rows, the
    // whole maze, and just before the second marker.
    for (int lines : {9, 13, 14, 30, 39, 45}) {
        SCOPED_TRACE(lines);
        test::SimGame g;
        limitRun(g);
        g.sim.files[DATA] = cutAfter(lines);
        bool asked = false;
        bool reported = false;
        // Answers the program by what is on the screen, not at fixed times. The hook can run again
        // while the same text still shows, so the two flags make sure each key is typed once.
        g.sim.onTick = [&](SimPlatform& sim) {
            const std::string shown = screen(g);
            if (!asked && shown.find("Do you want the sound on(Y/n)? _") != std::string::npos) {
                asked = true;
                sim.typeKeys("n");
            }
            if (!reported && shown.find(HIT_ANY_KEY) != std::string::npos) {
                reported = true;
                // Keys waiting when the report appears are thrown away.
                sim.typeKeyAt(sim.now() + 1.0, " ");
            }
        };
        EXPECT_EQ(runVortel(g.machine), 255);
        EXPECT_TRUE(asked);
        EXPECT_TRUE(reported);
        EXPECT_NE(g.machine.lastErrorReport().find(
                      "Input past end of file in line 0 of module VORTEL   at address "),
                  std::string::npos)
            << g.machine.lastErrorReport();
        // Unlike the note for a file that is not there, this one has no "(missing)" at its end.
        EXPECT_EQ(g.fileNotes(), "VORTEL.DAT: Input past end of file\n");
    }
}

TEST(DataFileRun, AMazeWithoutRoomShowsTheCorruptFileScreenInsteadOfHanging) {
    test::SimGame g;
    limitRun(g);
    DataLines lines;
    // One blank cell fewer than a game needs, with both markers in place, so room is the only
    // ground for refusal.
    lines.maze = mazeWithRoom(140);
    g.sim.files[DATA] = lines.bytes();
    // Typed ahead to answer the sound question, which comes before the maze is loaded.
    g.sim.typeKeys("n");
    // A refused maze is an ordinary ending with status 0, where the runtime errors above end with
    // 255.
    EXPECT_EQ(runVortel(g.machine), 0);
    // The message is 39 characters long and fills columns 20 to 58; the colour check below looks
    // at its first cell.
    EXPECT_EQ(g.screenRow(10).substr(19, 39), CORRUPT);
    EXPECT_EQ(g.machine.console.cell(10, 20).foreground, 14);
    EXPECT_EQ(g.fileNotes(),
              "VORTEL.DAT: File corrupt (no maze between two \"<*>\" lines, or no room in it for a "
              "game)\n");
}

}  // namespace
}  // namespace vortel
