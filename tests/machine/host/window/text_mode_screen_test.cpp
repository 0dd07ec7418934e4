#include "machine/host/window/text_mode_screen.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace vortel {
namespace {

using Places = std::set<std::pair<int, int>>;

// The places redrawn, as (row, column) 1-based, one per cell of every span.
Places places(const TextModeScreen::Spans& spans) {
    Places cells;
    for (int row = 0; row < Console::ROWS; ++row) {
        const TextModeScreen::Span& span = spans[static_cast<std::size_t>(row)];
        for (int column = span.first; column <= span.last; ++column) {
            cells.insert({row + 1, column + 1});
        }
    }
    return cells;
}

// Whether the cell's underline rows are in the foreground's light grey.
bool underlined(const TextModeScreen& screen, int row, int column) {
    const int x = (column - 1) * CELL_WIDTH;
    const int y = (row - 1) * CELL_HEIGHT + CURSOR_FIRST_ROW;
    return screen.picture().at(x, y) == PC_PALETTE[LIGHT_GREY];
}

// A screen of ordinary text with two blinking letters, brought up to date
// at the clock's start and its changes taken.
class TextModeScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        console.placeCursor(1, 1);
        console.writeText("SCORE 120");
        console.setColour(16 + LIGHT_GREY, BLACK);
        console.placeCursor(3, 5);
        console.writeText("A");
        console.placeCursor(10, 70);
        console.writeText("B");
        console.setColour(LIGHT_GREY, BLACK);
        console.placeCursor(20, 1);
        console.writeText("   ");  // blanks: nothing blinks here
        ASSERT_TRUE(screen.present(console, 0.0));
        screen.takeChanged();
    }

    Console console;
    TextModeScreen screen;
};

TEST_F(TextModeScreenTest, StartsWithTheWholePictureToSend) {
    TextModeScreen fresh;
    EXPECT_TRUE(fresh.anyChanged());
    const TextModeScreen::Spans spans = fresh.takeChanged();
    for (const TextModeScreen::Span& span : spans) {
        EXPECT_EQ(span, (TextModeScreen::Span{0, Console::COLUMNS - 1}));
    }
    EXPECT_FALSE(fresh.anyChanged());
    EXPECT_EQ(places(fresh.takeChanged()), Places{});
}

TEST_F(TextModeScreenTest, AnUnchangedConsoleRedrawsNothing) {
    EXPECT_FALSE(screen.present(console, 0.1));
    EXPECT_EQ(places(screen.takeChanged()), Places{});
}

TEST_F(TextModeScreenTest, AChangedCellIsRedrawnAlone) {
    console.placeCursor(1, 7);
    console.writeText("9");
    console.placeCursor(20, 4);  // the hidden cursor back where it was
    EXPECT_TRUE(screen.present(console, 0.1));
    EXPECT_EQ(places(screen.takeChanged()), (Places{{1, 7}}));
}

TEST_F(TextModeScreenTest, ABlinkFlipRedrawsOnlyTheBlinkingCells) {
    ASSERT_TRUE(screen.nextFlip(0.0).has_value());
    // A long wait wakes for the flip; a short one at its own end.
    EXPECT_EQ(screen.wakeAt(0.0, 10.0), *screen.nextFlip(0.0));
    EXPECT_EQ(screen.wakeAt(0.0, 0.1), 0.1);
    const double off = BLINK_HALF_SECONDS * 1.05;
    screen.followPhases(off);
    EXPECT_EQ(places(screen.takeChanged()), (Places{{3, 5}, {10, 70}}));
    // The glyph has gone: the cell is all background.
    const int x = 4 * CELL_WIDTH;
    const int y = 2 * CELL_HEIGHT;
    for (int dy = 0; dy < CELL_HEIGHT; ++dy) {
        for (int dx = 0; dx < CELL_WIDTH; ++dx) {
            ASSERT_EQ(screen.picture().at(x + dx, y + dy), PC_PALETTE[BLACK]);
        }
    }
    // The same phase again redraws nothing.
    screen.followPhases(off + 0.01);
    EXPECT_FALSE(screen.anyChanged());
}

TEST_F(TextModeScreenTest, WithNothingBlinkingNoFlipIsDue) {
    console.placeCursor(3, 5);
    console.writeText(" ");
    console.placeCursor(10, 70);
    console.writeText(" ");
    screen.present(console, 0.0);
    screen.takeChanged();
    EXPECT_FALSE(screen.nextFlip(0.0).has_value());
    EXPECT_EQ(screen.wakeAt(0.0, 10.0), 10.0);
    // Blanks that blink look the same in both phases: no flip for them either.
    console.setColour(16 + LIGHT_GREY, BLACK);
    console.placeCursor(3, 5);
    console.writeText(" ");
    screen.present(console, 0.0);
    EXPECT_FALSE(screen.nextFlip(0.0).has_value());
}

TEST_F(TextModeScreenTest, ACursorMoveRedrawsBothPlaces) {
    console.showCursor();
    console.placeCursor(5, 10);
    screen.present(console, 0.0);
    EXPECT_EQ(places(screen.takeChanged()), (Places{{5, 10}, {20, 4}}));
    EXPECT_TRUE(underlined(screen, 5, 10));

    console.placeCursor(7, 20);
    EXPECT_TRUE(screen.present(console, 0.0));
    EXPECT_EQ(places(screen.takeChanged()), (Places{{5, 10}, {7, 20}}));
    EXPECT_FALSE(underlined(screen, 5, 10));
    EXPECT_TRUE(underlined(screen, 7, 20));

    // Its own flip redraws its cell and nothing else; the blink has not
    // flipped yet.
    screen.followPhases(CURSOR_HALF_SECONDS * 1.1);
    EXPECT_EQ(places(screen.takeChanged()), (Places{{7, 20}}));
    EXPECT_FALSE(underlined(screen, 7, 20));
}

TEST_F(TextModeScreenTest, AllMarkedChangedSendsTheWholePictureAgain) {
    screen.markAllChanged();
    EXPECT_TRUE(screen.anyChanged());
    EXPECT_EQ(places(screen.takeChanged()).size(),
              static_cast<std::size_t>(Console::ROWS * Console::COLUMNS));
}

}  // namespace
}  // namespace vortel
