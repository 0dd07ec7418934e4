/*
 * Keeps a picture of the console in memory and hands the page just the rectangle that changed.
 * present compares the console with the copy in shown_, and sleep keeps the blinking going between
 * frames; both redraw cells through redrawCell, which widens the rectangle, and then call show,
 * which sends it and empties it. Cells are numbered from 1, the rectangle's rows and columns from
 * 0.
 */
#include "machine/host/web/web_front_end.h"

#include <emscripten.h>

#include <algorithm>

#include "machine/host/host_time.h"
#include "machine/host/web/web_keys.h"

// The page's side of the front end (page/vortel-page.js), through the module.
// clang-format off
EM_JS(void, vortelShowPixels, (const std::uint8_t* pixels, int x, int y, int width, int height), {
    Module.vortelPage.showPixels(HEAPU8, pixels, x, y, width, height);
});
EM_JS(int, vortelNextKey, (), {
    return Module.vortelPage.nextKey();
});
// 1 when a key waits to be taken.
EM_ASYNC_JS(int, vortelWait, (double milliseconds), {
    return await Module.vortelPage.wait(milliseconds);
});
EM_JS(void, vortelBell, (), {
    Module.vortelPage.bell();
});
// clang-format on

namespace vortel {

namespace {

constexpr int BYTES_PER_PIXEL = 4;

}  // namespace

WebFrontEnd::WebFrontEnd()
    : start_(hostMonotonicSeconds()),
      canvasPixels_(static_cast<std::size_t>(PICTURE_WIDTH * PICTURE_HEIGHT * BYTES_PER_PIXEL)) {
    // This draws past redrawCell, so the rectangle is set by hand to the whole screen; otherwise
    // the first show would leave out all cells that had not changed since.
    picture_.draw(shown_.cells(), cursor_, phases_);
    firstRow_ = 0;
    lastRow_ = Console::ROWS - 1;
    firstColumn_ = 0;
    lastColumn_ = Console::COLUMNS - 1;
}

double WebFrontEnd::secondsSinceStart() const {
    return hostMonotonicSeconds() - start_;
}

void WebFrontEnd::present(const Console& console) {
    if (shown_.update(console,
                      [this](int row, int column, const Cell&) { redrawCell(row, column); })) {
        // Counted again only when a cell changed. followPhases and nextFlip rely on the count to
        // skip work and wake-ups on a screen where nothing blinks.
        blinkingCells_ = static_cast<int>(
            std::count_if(shown_.cells().begin(), shown_.cells().end(), blinkChangesCell));
    }
    const TextCursor cursor{console.cursorRow(), console.cursorColumn(), console.cursorShown()};
    if (cursor != cursor_) {
        const TextCursor before = cursor_;
        // Set before the two redraws, because redrawCell takes the underline from cursor_: the
        // cell left behind loses it and the new one gains it.
        cursor_ = cursor;
        redrawCell(before.row, before.column);
        redrawCell(cursor_.row, cursor_.column);
    }
    followPhases(secondsSinceStart());
    show();
}

void WebFrontEnd::takeKeys(KeyBuffer& keys) {
    // The page answers 0 once no key is left.
    for (int key = vortelNextKey(); key != 0; key = vortelNextKey()) {
        keys.push(webKeyText(key));
    }
}

void WebFrontEnd::sleep(double seconds) {
    // A negative time counts as zero: the picture is still brought up to date and shown once,
    // without a wait.
    const double deadline = secondsSinceStart() + std::max(seconds, 0.0);
    for (;;) {
        const double now = secondsSinceStart();
        followPhases(now);
        show();
        if (now >= deadline) {
            return;
        }
        // The wait runs to the deadline or the next blink, whichever is first. At 2.0 with a
        // deadline of 2.5 and a flip at 2.25 it lasts 250 ms, then the loop draws the flip and
        // waits again.
        double wake = deadline;
        const std::optional<double> flip = nextFlip(now);
        if (flip) {
            wake = std::min(wake, *flip);
        }
        // A key ends the sleep; a blink that fell due goes round again.
        if (vortelWait((wake - now) * 1000.0) != 0) {
            return;
        }
    }
}

void WebFrontEnd::bell() {
    vortelBell();
}

// Only marks the screen as changed; the pixels go out with the next present or sleep.
void WebFrontEnd::repaintAll() {
    firstRow_ = 0;
    lastRow_ = Console::ROWS - 1;
    firstColumn_ = 0;
    lastColumn_ = Console::COLUMNS - 1;
}

void WebFrontEnd::followPhases(double seconds) {
    const BlinkPhases phases = blinkPhasesAt(seconds);
    if (phases == phases_) {
        return;
    }
    const BlinkPhases before = phases_;
    // Stored before any cell is redrawn, since redrawCell reads the phases from here.
    phases_ = phases;
    if (phases.glyphsOn != before.glyphsOn && blinkingCells_ > 0) {
        for (int row = 1; row <= Console::ROWS; ++row) {
            for (int column = 1; column <= Console::COLUMNS; ++column) {
                if (shown_.at(row, column).blink) {
                    redrawCell(row, column);
                }
            }
        }
    }
    if (phases.cursorOn != before.cursorOn && cursor_.shown) {
        redrawCell(cursor_.row, cursor_.column);
    }
}

std::optional<double> WebFrontEnd::nextFlip(double seconds) const {
    return nextPhaseFlip(seconds, blinkingCells_ > 0, cursor_.shown);
}

void WebFrontEnd::redrawCell(int row, int column) {
    const bool underline =
        cursor_.shown && phases_.cursorOn && cursor_.row == row && cursor_.column == column;
    picture_.drawCell(row, column, shown_.at(row, column), phases_.glyphsOn, underline);
    // The rectangle grows to hold every redrawn cell: (2, 3) and then (5, 1) give rows 1 to 4 and
    // columns 0 to 2, with the untouched cells between them sent too.
    firstRow_ = std::min(firstRow_, row - 1);
    lastRow_ = std::max(lastRow_, row - 1);
    firstColumn_ = std::min(firstColumn_, column - 1);
    lastColumn_ = std::max(lastColumn_, column - 1);
}

void WebFrontEnd::show() {
    if (firstRow_ > lastRow_) {
        return;
    }
    const int x = firstColumn_ * CELL_WIDTH;
    const int y = firstRow_ * CELL_HEIGHT;
    const int width = (lastColumn_ - firstColumn_ + 1) * CELL_WIDTH;
    const int height = (lastRow_ - firstRow_ + 1) * CELL_HEIGHT;
    for (int py = y; py < y + height; ++py) {
        // The buffer is laid out as the whole picture, so a row of the rectangle starts at its
        // place in the full width.
        std::uint8_t* out =
            &canvasPixels_[static_cast<std::size_t>((py * PICTURE_WIDTH + x) * BYTES_PER_PIXEL)];
        for (int px = x; px < x + width; ++px) {
            // The highest of the three colour bytes goes first and the fourth byte is full
            // opacity: 0xFF8000 becomes FF 80 00 FF.
            const Rgb pixel = picture_.at(px, py);
            *out++ = static_cast<std::uint8_t>(pixel >> 16);
            *out++ = static_cast<std::uint8_t>(pixel >> 8);
            *out++ = static_cast<std::uint8_t>(pixel);
            *out++ = 0xFF;
        }
    }
    vortelShowPixels(canvasPixels_.data(), x, y, width, height);
    // Empty again: first lies beyond last, and the next redrawn cell replaces all four bounds
    // through min and max.
    firstRow_ = Console::ROWS;
    lastRow_ = -1;
    firstColumn_ = Console::COLUMNS;
    lastColumn_ = -1;
}

}  // namespace vortel
