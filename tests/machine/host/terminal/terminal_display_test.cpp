/*
 * Checks how PC colours and console cells become curses colour pairs, attributes and glyphs. The
 * HostColours tests call the mapping functions directly and need no terminal. The HostDisplay
 * tests write to a console, present it through a display running on a pseudo-terminal, then look
 * at both ends: the cells curses holds and the bytes the terminal received. Console writes have to
 * be followed by a present before either end is inspected, and collected output is taken
 * beforehand when only the next update matters.
 */
#include "machine/host/terminal/terminal_display.h"

#include <gtest/gtest.h>

#include <clocale>
#include <set>
#include <string>

#include "machine/host/cp437.h"
#include "machine/host/terminal/pty_screen.h"

namespace vortel {
namespace {

// The PC counts blue as 1 and red as 4, while curses has them the other way round. So PC 1 must
// give 4, PC 3 (cyan) 6 and PC 6 (yellow) 3, whereas 0, 2, 5 and 7 keep their numbers.
TEST(HostColours, PcColoursInCursesOrder) {
    const short expected[] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                              COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
    for (int pc = 0; pc < 8; ++pc) {
        EXPECT_EQ(cursesColour(pc), expected[pc]) << "PC colour " << pc;
    }
}

// The number of pairs limits the mode as much as the number of colours: sixteen foregrounds on
// eight backgrounds need 128 pairs, eight on eight need 64. Hence 16 colours with 64 pairs drop to
// Eight, and 8 colours with 63 pairs drop to Mono. Without colour support the two counts are
// ignored.
TEST(HostColours, ModeFromTheTerminalsColours) {
    const struct {
        bool hasColours;
        int colours, pairs;
        ColourMode mode;
    } cases[] = {
        {true, 256, 65536, ColourMode::Sixteen}, {true, 16, 128, ColourMode::Sixteen},
        {true, 16, 64, ColourMode::Eight},       {true, 8, 64, ColourMode::Eight},
        {true, 8, 63, ColourMode::Mono},         {true, 0, 0, ColourMode::Mono},
        {false, 256, 256, ColourMode::Mono},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chooseColourMode(c.hasColours, c.colours, c.pairs), c.mode)
            << c.colours << " colours, " << c.pairs << " pairs";
    }
}

// Two combinations sharing a pair would overwrite each other's colours. Pair 0 matters separately
// because init_pair cannot normally redefine it.
TEST(HostColours, EveryColourCombinationHasItsOwnPair) {
    for (auto [mode, foregrounds] : {std::pair{ColourMode::Sixteen, 16}, {ColourMode::Eight, 8}}) {
        std::set<short> pairs;
        for (int background = 0; background < 8; ++background) {
            for (int foreground = 0; foreground < foregrounds; ++foreground) {
                short pair = colourPair(foreground, background, mode);
                EXPECT_GE(pair, 0);
                EXPECT_LT(pair, foregrounds * 8);
                pairs.insert(pair);
            }
        }
        // With the range check above, this proves that no number is skipped: in Sixteen mode 128
        // distinct values between 0 and 127 use each one exactly once.
        EXPECT_EQ(pairs.size(), static_cast<std::size_t>(foregrounds * 8));
        // The console's start colours, light grey on black, are pair 0.
        EXPECT_EQ(colourPair(7, 0, mode), 0);
    }
}

TEST(HostColours, StylesOfCells) {
    auto cell = [](int foreground, int background, bool blink = false) {
        return Cell{'A', static_cast<std::uint8_t>(foreground),
                    static_cast<std::uint8_t>(background), blink};
    };
    const auto sixteen = ColourMode::Sixteen;
    const auto eight = ColourMode::Eight;
    const auto mono = ColourMode::Mono;
    // A CellStyle is compared as pair, attributes and a final flag that is set only in the last
    // case below.
    EXPECT_EQ(cellStyle(cell(14, 1), sixteen), (CellStyle{colourPair(14, 1, sixteen), 0, false}));
    EXPECT_EQ(cellStyle(cell(14, 1, true), sixteen),
              (CellStyle{colourPair(14, 1, sixteen), A_BLINK, false}));
    // Eight colours: the bright half is the dark colour in bold.
    EXPECT_EQ(cellStyle(cell(14, 1), eight), (CellStyle{colourPair(6, 1, eight), A_BOLD, false}));
    // Bright black, 8, keeps pair colour 8 - 8 = 0 and relies on bold alone to differ from plain
    // black.
    EXPECT_EQ(cellStyle(cell(8, 0), eight), (CellStyle{colourPair(0, 0, eight), A_BOLD, false}));
    EXPECT_EQ(cellStyle(cell(6, 0), eight), (CellStyle{colourPair(6, 0, eight), 0, false}));
    // No colour: a background is reverse video, bright is bold, black on black nothing.
    EXPECT_EQ(cellStyle(cell(7, 0), mono), (CellStyle{0, 0, false}));
    EXPECT_EQ(cellStyle(cell(15, 0), mono), (CellStyle{0, A_BOLD, false}));
    EXPECT_EQ(cellStyle(cell(0, 7), mono), (CellStyle{0, A_REVERSE, false}));
    // The three attributes are independent and add up: background 4 gives reverse, foreground 14
    // is above 7 and gives bold, and blink comes from the cell.
    EXPECT_EQ(cellStyle(cell(14, 4, true), mono),
              (CellStyle{0, A_REVERSE | A_BOLD | A_BLINK, false}));
    // Pair and attributes are the same here as for light grey on black, so only the flag tells the
    // two apart.
    EXPECT_EQ(cellStyle(cell(0, 0), mono), (CellStyle{0, 0, true}));
}

// The display over curses on a pseudo-terminal, in a UTF-8 locale.
class HostDisplay : public ::testing::Test {
  protected:
    // The order matters: curses takes its character encoding from the locale, and the display
    // draws on the curses screen that PtyScreen sets up.
    void open(const char* term, int rows = 25, int columns = 80) {
        if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr) {
            GTEST_SKIP() << "no C.UTF-8 locale here";
        }
        screen = std::make_unique<test::PtyScreen>(term, rows, columns);
        if (!screen->ready()) {
            GTEST_SKIP() << "no terminal description " << term;
        }
        display = std::make_unique<TerminalDisplay>(true);
    }
    // Undoes open() in reverse, so that the display is gone before PtyScreen ends curses. The
    // locale belongs to the whole process and is put back for the tests that follow.
    void TearDown() override {
        display.reset();
        screen.reset();
        std::setlocale(LC_ALL, "C");
    }
    // The character, attributes and pair curses holds for a cell (1-based).
    struct Shown {
        wchar_t character;
        attr_t attributes;
        short pair;
    };
    // Reads curses' own copy of the screen, not the terminal's output. It moves the cursor of
    // stdscr as a side effect.
    static Shown shownAt(int row, int column) {
        cchar_t cell;
        mvwin_wch(stdscr, row - 1, column - 1, &cell);
        wchar_t text[CCHARW_MAX + 1] = {};
        attr_t attributes = 0;
        short pair = 0;
        getcchar(&cell, text, &attributes, &pair, nullptr);
        // The colour bits are masked out because the pair is returned on its own. Combining
        // characters after the first are dropped.
        return {text[0], attributes & ~A_COLOR, pair};
    }
    static std::string screenText() {
        std::string text;
        for (int row = 1; row <= LINES; ++row) {
            text += rowText(row) + "\n";
        }
        return text;
    }
    static std::string rowText(int row) {
        std::string text;
        for (int column = 1; column <= COLS; ++column) {
            // The cast keeps only the low byte, so U+263A would read as ':'. Use these strings to
            // look for ASCII text only.
            text += static_cast<char>(shownAt(row, column).character);
        }
        return text;
    }

    Console console;
    std::unique_ptr<test::PtyScreen> screen;
    std::unique_ptr<TerminalDisplay> display;
};

TEST_F(HostDisplay, CellsShowTheirGlyphsAndColours) {
    open("xterm-256color");
    console.setColour(14, 1);
    console.placeCursor(3, 5);
    console.writeText(std::string("\x01\x1B\xBA\xCD", 4));
    console.setColour(28, 0);  // light red, blinking
    console.writeText("@");
    display->present(console);
    const wchar_t expected[] = {L'\u263A', L'\u2190', L'\u2551', L'\u2550'};
    for (int i = 0; i < 4; ++i) {
        Shown shown = shownAt(3, 5 + i);
        EXPECT_EQ(shown.character, expected[i]) << "column " << 5 + i;
        EXPECT_EQ(shown.pair, colourPair(14, 1, ColourMode::Sixteen));
    }
    Shown prize = shownAt(3, 9);
    EXPECT_EQ(prize.character, L'@');
    // Colour 28 is 12 + 16: the foreground is 12 and the 16 turns on blinking, so it must not
    // reach the pair number.
    EXPECT_EQ(prize.pair, colourPair(12, 0, ColourMode::Sixteen));
    EXPECT_NE(prize.attributes & A_BLINK, 0U);
    // The pairs hold the curses colours of the PC's.
    short foreground = -1;
    short background = -1;
    pair_content(colourPair(14, 1, ColourMode::Sixteen), &foreground, &background);
    EXPECT_EQ(foreground, COLOR_YELLOW + 8);
    EXPECT_EQ(background, COLOR_BLUE);
    // No cell on the console uses this combination, so its pair has to be set up ahead of need. It
    // also shows that the background is converted like the foreground: 6 becomes yellow.
    pair_content(colourPair(4, 6, ColourMode::Sixteen), &foreground, &background);
    EXPECT_EQ(foreground, COLOR_RED);
    EXPECT_EQ(background, COLOR_YELLOW);
}

TEST_F(HostDisplay, OnlyChangedCellsGoOut) {
    open("xterm-256color");
    console.placeCursor(1, 1);
    console.writeText(std::string(80, 'x'));
    display->present(console);
    // Also empties the collected output, so the next check sees only what the second present
    // sends.
    std::string first = screen->takeOutput();
    EXPECT_GT(first.size(), 80U);
    // Nothing changed: nothing at all is sent.
    display->present(console);
    EXPECT_EQ(screen->takeOutput(), "");
    // One cell changed: a cursor move and the one character, not the row.
    console.placeCursor(20, 40);
    console.writeText("@");
    display->present(console);
    std::string second = screen->takeOutput();
    EXPECT_NE(second.find('@'), std::string::npos);
    // Sending the 80-column row again would go well over this limit.
    EXPECT_LT(second.size(), 40U) << second;
    EXPECT_EQ(second.find("xx"), std::string::npos);
}

TEST_F(HostDisplay, ControlBytesNeverReachTheTerminal) {
    open("xterm-256color");
    std::string every;
    // Byte 0 is left out. Bytes 1 to 31 plus 0x7F make 32 cells, which fill columns 1 to 32 of row
    // 5.
    for (int byte = 1; byte < 32; ++byte) {
        every += static_cast<char>(byte);
    }
    every += '\x7F';
    console.placeCursor(5, 1);
    console.writeText(every);
    screen->takeOutput();
    display->present(console);
    std::string sent = screen->takeOutput();
    for (char byte : sent) {
        // Glyphs outside ASCII travel as UTF-8 bytes of 0x80 and above, so they cannot be mistaken
        // for control bytes here.
        auto code = static_cast<unsigned char>(byte);
        // Only the escape of the terminal's own sequences (and CR/LF it may use to move).
        if (code < 0x20 && code != 0x1B && code != '\r' && code != '\n' && code != '\b') {
            ADD_FAILURE() << "control byte " << int{code} << " sent";
        }
    }
    for (int i = 0; i < 32; ++i) {
        auto glyph = static_cast<wchar_t>(cp437Glyph(static_cast<std::uint8_t>(i + 1)));
        // Column i + 1 holds byte i + 1 up to 31. The last column holds 0x7F, not 32, so its house
        // glyph is given directly.
        EXPECT_EQ(shownAt(5, i + 1).character, i < 31 ? glyph : L'\u2302');
    }
}

TEST_F(HostDisplay, EightColoursShowBrightAsBold) {
    open("xterm");
    console.setColour(14, 0);
    console.placeCursor(1, 1);
    console.writeText("Y");
    display->present(console);
    Shown shown = shownAt(1, 1);
    // 14 is 6 + 8: the pair is that of 6 and the 8 becomes bold.
    EXPECT_EQ(shown.pair, colourPair(6, 0, ColourMode::Eight));
    EXPECT_NE(shown.attributes & A_BOLD, 0U);
}

TEST_F(HostDisplay, ASmallTerminalShowsANoticeThenTheWholeBoardAgain) {
    open("xterm-256color", 20, 70);
    // The size is already judged when the display is built, before anything is presented.
    EXPECT_TRUE(display->tooSmall());
    console.placeCursor(1, 1);
    console.writeText("SCORE");
    display->present(console);
    std::string shown = screenText();
    EXPECT_NE(shown.find("enlarge the terminal to 80x25"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("SCORE"), std::string::npos);

    // Curses has to know the new size before the display is told to look at it again.
    resizeterm(25, 80);
    display->resized();
    EXPECT_FALSE(display->tooSmall());
    // The console has not changed since the notice, yet the whole board must be drawn, so
    // comparing cells with the last present is not enough here.
    display->present(console);
    EXPECT_EQ(rowText(1).substr(0, 5), "SCORE");
    EXPECT_EQ(screenText().find("enlarge"), std::string::npos);

    // Shrunk while running: the notice again, and the board once it fits.
    resizeterm(24, 80);
    display->resized();
    display->present(console);
    EXPECT_TRUE(display->tooSmall());
    EXPECT_NE(screenText().find("enlarge"), std::string::npos);
    // In a terminal larger than the board, the board still starts at the top left corner.
    resizeterm(30, 100);
    display->resized();
    display->present(console);
    EXPECT_EQ(rowText(1).substr(0, 5), "SCORE");
}

}  // namespace
}  // namespace vortel
