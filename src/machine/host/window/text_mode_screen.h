// The PC's text-mode screen as a front end keeps it: the picture, the cells
// it shows, the blink and cursor phases, and the places redrawn since the
// front end last sent them on. The window and the page each send the
// changed places their own way (a texture, a canvas).
#pragma once

#include <array>
#include <optional>

#include "machine/console.h"
#include "machine/host/shown_cells.h"
#include "machine/host/window/text_mode_picture.h"

namespace vortel {

class TextModeScreen {
  public:
    // The columns (0-based) of one row redrawn since last taken; first > last
    // in a row with none.
    struct Span {
        int first = Console::COLUMNS;
        int last = -1;
        bool empty() const { return first > last; }
        bool operator==(const Span&) const = default;
    };
    using Spans = std::array<Span, Console::ROWS>;

    // The blank screen drawn, the whole of it to be sent.
    TextModeScreen();

    // Redraws the cells of `console` that differ from those shown, both
    // places of a cursor that moved, and what the phases at `seconds` (on
    // the clock the blink started on) change. True when anything was
    // redrawn that has not been taken yet.
    bool present(const Console& console, double seconds);
    // Redraws the blinking cells at a flip of the blink and the cursor's
    // cell at a flip of the cursor.
    void followPhases(double seconds);
    // When the picture next changes by itself, if it does.
    std::optional<double> nextFlip(double seconds) const;
    // When a wait from `seconds` to `deadline` is to wake: at the deadline,
    // or at the next flip if that comes first.
    double wakeAt(double seconds, double deadline) const;

    // Whether anything was redrawn since the places were last taken.
    bool anyChanged() const { return anyChanged_; }
    // The places redrawn since last taken, row by row (0-based); taking
    // them starts afresh.
    Spans takeChanged();
    // The whole picture to be sent again (its copy elsewhere was lost).
    void markAllChanged();

    const TextModePicture& picture() const { return picture_; }

  private:
    void redrawCell(int row, int column);

    ShownCells shown_;
    TextCursor cursor_;
    BlinkPhases phases_;
    int blinkingCells_ = 0;
    TextModePicture picture_;
    Spans changed_{};
    bool anyChanged_ = false;
};

}  // namespace vortel
