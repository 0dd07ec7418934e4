// What a display shows of the console, cell by cell. Every front end brings
// the console to its screen the same way: compare each cell with the one
// last shown and draw only those that differ.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "machine/console.h"

namespace vortel {

// The 2000 cells, row by row from row 1, column 1.
using ScreenCells = std::array<Cell, Console::ROWS * Console::COLUMNS>;
constexpr std::size_t cellIndex(int row, int column) {
    const int index = (row - 1) * Console::COLUMNS + (column - 1);
    return static_cast<std::size_t>(index);
}

class ShownCells {
  public:
    // Takes every cell of `console` that differs from the one shown (every
    // cell when the display shows nothing known) as shown, then calls
    // `draw(row, column, cell)` for it, rows and columns from 1. Nothing is
    // compared while the console has not changed since. True when a cell
    // was drawn.
    template <typename Draw>
    bool update(const Console& console, Draw&& draw) {
        if (known_ && console.revision() == revision_) {
            return false;
        }
        bool drawn = false;
        for (int row = 1; row <= Console::ROWS; ++row) {
            for (int column = 1; column <= Console::COLUMNS; ++column) {
                const Cell& wanted = console.cell(row, column);
                Cell& shown = cells_[cellIndex(row, column)];
                if (!known_ || shown != wanted) {
                    shown = wanted;
                    draw(row, column, shown);
                    drawn = true;
                }
            }
        }
        known_ = true;
        revision_ = console.revision();
        return drawn;
    }

    // The display may show anything now: the next update draws every cell.
    void forget() { known_ = false; }

    // The cell shown at row 1..25, column 1..80 (blanks before any update).
    const Cell& at(int row, int column) const { return cells_[cellIndex(row, column)]; }
    const ScreenCells& cells() const { return cells_; }

  private:
    ScreenCells cells_{};
    std::uint64_t revision_ = 0;
    bool known_ = false;
};

}  // namespace vortel
