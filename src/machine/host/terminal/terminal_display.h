// The console's 25 rows of 80 cells on the real terminal, through curses:
// glyphs, colours and blinking, drawn cell by cell as they change.
#pragma once

#include <array>
#include <cstdint>

#include "machine/console.h"
#include "machine/host/shown_cells.h"

namespace vortel {

// How much colour the terminal has.
enum class ColourMode {
    Sixteen,  // all 16 foregrounds as colours
    Eight,    // 8 colours, the bright half as bold
    Mono,     // no colour: reverse video for a background, bold for bright
};

// Picks the richest mode the terminal's colour and pair counts allow.
ColourMode chooseColourMode(bool hasColours, int colours, int colourPairs);

// The curses colour number of a PC colour 0..7 (the two orders differ:
// PC 1 is blue and 4 red, curses 1 is red and 4 blue).
short cursesColour(int pcColour);

// The colour pair and attributes that show a cell's colours and blinking.
// Pair 0 is light grey on black (the console's own start colours), set
// explicitly so that the board is black whatever the terminal's theme.
struct CellStyle {
    short pair = 0;
    unsigned long attributes = 0;  // attr_t bits
    bool blank = false;            // nothing visible to draw (black on black in Mono)
    bool operator==(const CellStyle&) const = default;
};
CellStyle cellStyle(const Cell& cell, ColourMode mode);
// The pair of a PC foreground 0..15 on a background 0..7 (for init_pair).
short colourPair(int foreground, int background, ColourMode mode);

class TerminalDisplay {
  public:
    // Curses must be running; sets up the colour pairs.
    explicit TerminalDisplay(bool unicode);

    // Draws what changed since the last call and brings it to the terminal
    // in one update; nothing at all when nothing changed.
    void present(const Console& console);
    // After KEY_RESIZE: the notice while the terminal is under 80x25, the
    // whole board again once it is large enough.
    void resized();
    // After the program was stopped and continued: the terminal may show
    // anything, so everything is sent again.
    void repaintAll();
    bool tooSmall() const { return tooSmall_; }

  private:
    void drawCell(int row, int column, const Cell& cell);
    void showSizeNotice();

    bool unicode_;
    ColourMode mode_;
    // Glyphs the locale cannot show one column wide fall back to ASCII.
    std::array<bool, 256> asciiOnly_{};
    ShownCells shown_;
    bool refreshPending_ = true;
    bool tooSmall_ = false;
};

}  // namespace vortel
