/*
 * Checks the record of what is on the screen, which lets a front end draw just the cells that
 * changed. The fixture writes to a Console, passes it to ShownCells and collects the cells handed
 * to the callback, in order. Each update also brings the record up to date, so a second one
 * without a change draws nothing.
 */
#include "machine/host/shown_cells.h"

#include <gtest/gtest.h>

#include <vector>

#include "machine/text_colours.h"

namespace vortel {
namespace {

struct Drawn {
    int row;
    int column;
    Cell cell;
    bool operator==(const Drawn&) const = default;
};

class ShownCellsTest : public ::testing::Test {
  protected:
    // The cells the update draws, in its order.
    std::vector<Drawn> update() {
        std::vector<Drawn> drawn;
        const bool any = shown.update(console, [&](int row, int column, const Cell& cell) {
            // The cell counts as shown by the time it is drawn.
            EXPECT_EQ(shown.at(row, column), cell);
            drawn.push_back({row, column, cell});
        });
        // The result of update must agree with whether the callback was called.
        EXPECT_EQ(any, !drawn.empty());
        return drawn;
    }

    Console console;
    ShownCells shown;
};

TEST_F(ShownCellsTest, TheFirstUpdateDrawsEveryCellOnceThenNothingUntilAChange) {
    const std::vector<Drawn> first = update();
    // 25 rows of 80 columns, row by row and counted from 1, so index 80 is the first cell of row
    // 2.
    ASSERT_EQ(first.size(), 2000U);
    EXPECT_EQ(first.front(), (Drawn{1, 1, Cell{}}));
    EXPECT_EQ(first[80], (Drawn{2, 1, Cell{}}));
    EXPECT_EQ(first.back(), (Drawn{25, 80, Cell{}}));
    EXPECT_TRUE(update().empty());
}

TEST_F(ShownCellsTest, OnlyTheCellsThatDifferAreDrawn) {
    update();
    // The blinking is added to the colour number here but stored apart: the cells below hold plain
    // YELLOW and a true flag.
    console.setColour(YELLOW + BLINKING, BLUE);
    console.placeCursor(25, 79);
    console.writeText("AB");
    const Cell a{'A', YELLOW, BLUE, true};
    const Cell b{'B', YELLOW, BLUE, true};
    EXPECT_EQ(update(), (std::vector<Drawn>{{25, 79, a}, {25, 80, b}}));
    EXPECT_EQ(shown.at(25, 80), b);
    EXPECT_EQ(shown.cells()[cellIndex(25, 79)], a);
}

TEST_F(ShownCellsTest, AChangeUndoneBeforeTheUpdateDrawsNothing) {
    update();
    console.placeCursor(3, 3);
    console.writeText("X");
    console.placeCursor(3, 3);
    // The space takes the cell back to its recorded value. Cells are compared by content at the
    // update, so writes in between leave no trace.
    console.writeText(" ");
    EXPECT_TRUE(update().empty());
}

TEST_F(ShownCellsTest, AfterForgetTheWholeScreenIsDrawnAgain) {
    update();
    shown.forget();
    EXPECT_EQ(update().size(), 2000U);
    EXPECT_TRUE(update().empty());
}

}  // namespace
}  // namespace vortel
