/*
 * Turns console cells into curses output. The constructor settles the colour mode, defines the
 * pairs and notes which bytes need an ASCII form; after that, present() takes the changed cells,
 * draws them into stdscr and flushes them together. Setup and drawing both number pairs through
 * colourPair(), so the two agree only while the mode stays as chosen. Drawing, resizing and the
 * size notice merely mark a refresh as pending, and nothing they draw reaches the terminal until
 * the next present().
 */
#include "machine/host/terminal/terminal_display.h"

#include <curses.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>

#include "machine/host/cp437.h"
#include "machine/text_colours.h"

namespace vortel {

namespace {

constexpr int PC_COLOURS = 8;
// Colours from here on are the bright halves of the first eight.
constexpr int BRIGHT = DARK_GREY;
// The console's colours at start: light grey on black, curses' pair 0.
constexpr int START_FOREGROUND = LIGHT_GREY;
// The window-size request of xterm-compatible terminals: 25 rows, 80 columns.
constexpr const char* RESIZE_REQUEST = "\033[8;25;80t";

// BLACK, BLUE, ... LIGHT_GREY in order; curses calls brown yellow.
constexpr short CURSES_OF_PC[PC_COLOURS] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                            COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

}  // namespace

// Both counts must suffice: 16 colours with 128 pairs, or 8 with 64. A terminal with 256 colours
// but only 64 pairs therefore gets Eight.
ColourMode chooseColourMode(bool hasColours, int colours, int colourPairs) {
    if (!hasColours) {
        return ColourMode::Mono;
    }
    if (colours >= 2 * PC_COLOURS && colourPairs >= 2 * PC_COLOURS * PC_COLOURS) {
        return ColourMode::Sixteen;
    }
    if (colours >= PC_COLOURS && colourPairs >= PC_COLOURS * PC_COLOURS) {
        return ColourMode::Eight;
    }
    return ColourMode::Mono;
}

// The mask folds a bright colour onto its dark half: 12 gives the same red as 4, and the caller
// adds the brightness.
short cursesColour(int pcColour) {
    return CURSES_OF_PC[pcColour & (PC_COLOURS - 1)];
}

short colourPair(int foreground, int background, ColourMode mode) {
    // Every foreground on every background, numbered so that the start
    // colours fall on pair 0 and the rest fill 1..127 (or 1..63).
    switch (mode) {
        case ColourMode::Sixteen:
            // The exclusive or swaps 7 with 0 within a background's block of 16. Light grey on
            // black gives 0, and white (15) on blue (1) gives 16 + (15 ^ 7) = 24; the highest is 7
            // * 16 + 15 = 127.
            return static_cast<short>(background * 2 * PC_COLOURS +
                                      ((foreground & 15) ^ START_FOREGROUND));
        // Bright foregrounds share the pair of their dark half, so 15 on blue gives 8 + (7 ^ 7) =
        // 8, the same as 7 on blue; cellStyle() tells them apart with bold.
        case ColourMode::Eight:
            return static_cast<short>(background * PC_COLOURS +
                                      ((foreground & 7) ^ START_FOREGROUND));
        case ColourMode::Mono:
            break;
    }
    return 0;
}

CellStyle cellStyle(const Cell& cell, ColourMode mode) {
    const int foreground = cell.foreground & 15;
    const int background = cell.background & 7;
    CellStyle style;
    if (cell.blink) {
        style.attributes |= A_BLINK;
    }
    switch (mode) {
        case ColourMode::Sixteen:
            style.pair = colourPair(foreground, background, mode);
            break;
        case ColourMode::Eight:
            style.pair = colourPair(foreground, background, mode);
            if (foreground >= BRIGHT) {
                style.attributes |= A_BOLD;
            }
            break;
        case ColourMode::Mono:
            // The pair stays 0 here, so any background other than black looks the same, in reverse
            // video.
            if (background != BLACK) {
                style.attributes |= A_REVERSE;
            }
            if (foreground == DARK_GREY) {
                style.attributes |= A_DIM;
            } else if (foreground > BRIGHT) {
                style.attributes |= A_BOLD;
            }
            // Black on black shows nothing on the PC either.
            style.blank = foreground == BLACK && background == BLACK;
            break;
    }
    return style;
}

TerminalDisplay::TerminalDisplay(bool unicode) : unicode_(unicode), mode_(ColourMode::Mono) {
    if (has_colors()) {
        start_color();
        // Pair 0 painted explicitly, not in the terminal's default colours.
        assume_default_colors(COLOR_WHITE, COLOR_BLACK);
        // Read only after start_color(), which is what sets COLORS and COLOR_PAIRS.
        mode_ = chooseColourMode(true, COLORS, COLOR_PAIRS);
        const int foregrounds = mode_ == ColourMode::Sixteen ? 2 * PC_COLOURS : PC_COLOURS;
        if (mode_ != ColourMode::Mono) {
            for (int background = 0; background < PC_COLOURS; ++background) {
                for (int foreground = 0; foreground < foregrounds; ++foreground) {
                    short pair = colourPair(foreground, background, mode_);
                    // Pair 0 cannot be redefined through init_pair(); its colours were set above.
                    if (pair == 0) {
                        continue;
                    }
                    // Curses keeps its own order in the bright half too: PC 12 becomes red, 1,
                    // plus 8, which is 9. In Eight the loop stops at 7, so nothing is added.
                    auto colour = static_cast<short>(cursesColour(foreground) +
                                                     (foreground >= BRIGHT ? BRIGHT : 0));
                    init_pair(pair, colour, cursesColour(background));
                }
            }
        }
    }
    for (int byte = 0; byte < 256; ++byte) {
        auto glyph = static_cast<wchar_t>(cp437Glyph(static_cast<std::uint8_t>(byte)));
        // wcwidth() follows the current locale, which must be set before this runs. It gives -1
        // for an unprintable glyph and 2 for a wide one, and either would break the 80-column
        // grid.
        asciiOnly_[static_cast<std::size_t>(byte)] = !unicode_ || wcwidth(glyph) != 1;
    }
    tooSmall_ = LINES < Console::ROWS || COLS < Console::COLUMNS;
    if (tooSmall_) {
        // A menu's terminal opens at its own default size (xterm's is 80x24):
        // ask it for the game's. Terminals that allow it resize and the board
        // follows at the resize; the others ignore it and the notice stays.
        putp(RESIZE_REQUEST);
        std::fflush(stdout);
        showSizeNotice();
    }
}

void TerminalDisplay::present(const Console& console) {
    // The size is tested first, so that while the notice is up no cell is drawn over it or
    // recorded as shown.
    if (!tooSmall_ && shown_.update(console, [this](int row, int column, const Cell& cell) {
            drawCell(row - 1, column - 1, cell);
        })) {
        refreshPending_ = true;
    }
    if (refreshPending_) {
        wnoutrefresh(stdscr);
        doupdate();
        refreshPending_ = false;
    }
}

void TerminalDisplay::resized() {
    tooSmall_ = LINES < Console::ROWS || COLS < Console::COLUMNS;
    // Must come before the notice, which it would erase. It also blanks stdscr, so the record of
    // shown cells no longer holds and is forgotten.
    clear();
    shown_.forget();
    refreshPending_ = true;
    if (tooSmall_) {
        showSizeNotice();
    }
}

void TerminalDisplay::repaintAll() {
    // Makes the next doupdate() clear the terminal and send the whole screen. stdscr still holds
    // the right cells, so the record of shown cells is kept.
    clearok(curscr, TRUE);
    refreshPending_ = true;
}

void TerminalDisplay::drawCell(int row, int column, const Cell& cell) {
    const CellStyle style = cellStyle(cell, mode_);
    const std::uint8_t byte = style.blank ? ' ' : cell.byte;
    if (!asciiOnly_[byte]) {
        const wchar_t text[2] = {static_cast<wchar_t>(cp437Glyph(byte)), L'\0'};
        cchar_t character;
        setcchar(&character, text, static_cast<attr_t>(style.attributes), style.pair, nullptr);
        mvwadd_wch(stdscr, row, column, &character);
    } else {
        // Through unsigned char first: a negative char would spread its sign into the attribute
        // and colour bits.
        const auto ascii = static_cast<chtype>(static_cast<unsigned char>(cp437AsciiForm(byte)));
        mvwaddch(stdscr, row, column,
                 ascii | static_cast<chtype>(style.attributes) | COLOR_PAIR(style.pair));
    }
}

void TerminalDisplay::showSizeNotice() {
    const std::string lines[] = {
        "Please enlarge the terminal to 80x25",
        "(it is " + std::to_string(COLS) + "x" + std::to_string(LINES) + " now)",
    };
    // Centred, but never above or left of the screen: at 60x24 the first line, 36 characters long,
    // starts at row 11, column 12. A narrower terminal cuts the text at its right edge, and one
    // with a single row shows only the first line.
    const int top = std::max(0, LINES / 2 - 1);
    for (int i = 0; i < 2 && top + i < LINES; ++i) {
        const auto& text = lines[i];
        const int left = std::max(0, (COLS - static_cast<int>(text.size())) / 2);
        mvwaddnstr(stdscr, top + i, left, text.c_str(), std::max(0, COLS - left));
    }
    refreshPending_ = true;
}

}  // namespace vortel
