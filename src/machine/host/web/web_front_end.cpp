/*
 * Draws console changes into a pixel buffer and hands the changed rectangle to the page, and
 * passes the page's queued keys to the game. Both present() and sleep() bring screen_ up to the
 * current time and then call show(), which empties its record of changed cells. sleep() is where
 * control goes back to the browser, through an awaited call; the other page calls return at once.
 */
#include "machine/host/web/web_front_end.h"

#include <emscripten.h>

#include <algorithm>

#include "machine/host/host_time.h"
#include "machine/host/screen_text.h"
#include "machine/host/web/web_keys.h"

// The page's side of the front end (page/vortel-page.js), through the module.
// clang-format off
EM_JS(void, vortelShowPixels, (const std::uint8_t* pixels, int x, int y, int width, int height), {
    Module.vortelPage.showPixels(HEAPU8, pixels, x, y, width, height);
});
// Answers 0 once no key is left, which ends the loop in takeKeys().
EM_JS(int, vortelNextKey, (), {
    return Module.vortelPage.nextKey();
});
// 1 when a key waits to be taken.
EM_ASYNC_JS(int, vortelWait, (double milliseconds), {
    return await Module.vortelPage.wait(milliseconds);
});
// The screen's words changed (page/live-text.js says them).
EM_JS(void, vortelScreenWords, (const char* words), {
    Module.vortelPage.screenWords(UTF8ToString(words));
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
      canvasPixels_(static_cast<std::size_t>(PICTURE_WIDTH * PICTURE_HEIGHT * BYTES_PER_PIXEL)) {}

double WebFrontEnd::secondsSinceStart() const {
    return hostMonotonicSeconds() - start_;
}

void WebFrontEnd::present(const Console& console) {
    screen_.present(console, secondsSinceStart());
    show();
    // A new revision need not mean new words, so the text is compared too, and the page hears only
    // of real changes. The initial all-ones revision makes the first call read the screen.
    if (console.revision() != wordsRevision_) {
        wordsRevision_ = console.revision();
        if (std::string words = screenWords(console); words != words_) {
            words_ = std::move(words);
            vortelScreenWords(words_.c_str());
        }
    }
}

void WebFrontEnd::takeKeys(KeyBuffer& keys) {
    for (int key = vortelNextKey(); key != 0; key = vortelNextKey()) {
        keys.push(webKeyText(key));
    }
}

void WebFrontEnd::sleep(double seconds) {
    // A negative time counts as zero: the picture is still brought up to date once before the
    // return.
    const double deadline = secondsSinceStart() + std::max(seconds, 0.0);
    for (;;) {
        const double now = secondsSinceStart();
        screen_.followPhases(now);
        show();
        if (now >= deadline) {
            return;
        }
        // A key ends the sleep; a blink that fell due goes round again.
        if (vortelWait((screen_.wakeAt(now, deadline) - now) * 1000.0) != 0) {
            return;
        }
    }
}

void WebFrontEnd::bell() {
    vortelBell();
}

// Only marks the cells; the pixels go out with the next present() or sleep().
void WebFrontEnd::repaintAll() {
    screen_.markAllChanged();
}

void WebFrontEnd::show() {
    if (!screen_.anyChanged()) {
        return;
    }
    // One rectangle round every cell redrawn: a single call on the canvas.
    const TextModeScreen::Spans changed = screen_.takeChanged();
    // Starting bounds lie outside the grid, so the first changed row replaces them all.
    int firstRow = Console::ROWS;
    int lastRow = -1;
    int firstColumn = Console::COLUMNS;
    int lastColumn = -1;
    for (int row = 0; row < Console::ROWS; ++row) {
        const TextModeScreen::Span& span = changed[static_cast<std::size_t>(row)];
        if (span.empty()) {
            continue;
        }
        firstRow = std::min(firstRow, row);
        lastRow = row;
        firstColumn = std::min(firstColumn, span.first);
        lastColumn = std::max(lastColumn, span.last);
    }
    const TextModePicture& picture = screen_.picture();
    const int x = firstColumn * CELL_WIDTH;
    const int y = firstRow * CELL_HEIGHT;
    // Both ends are inclusive: columns 3 to 5 make three cells.
    const int width = (lastColumn - firstColumn + 1) * CELL_WIDTH;
    const int height = (lastRow - firstRow + 1) * CELL_HEIGHT;
    for (int py = y; py < y + height; ++py) {
        // The buffer is laid out as the whole picture, not the rectangle: with a width of 720,
        // pixel (10, 2) starts at byte (2 * 720 + 10) * 4 = 5800.
        std::uint8_t* out =
            &canvasPixels_[static_cast<std::size_t>((py * PICTURE_WIDTH + x) * BYTES_PER_PIXEL)];
        for (int px = x; px < x + width; ++px) {
            // Red is in the third byte from the bottom: 0x102030 goes out as 10, 20, 30, FF.
            const Rgb pixel = picture.at(px, py);
            *out++ = static_cast<std::uint8_t>(pixel >> 16);
            *out++ = static_cast<std::uint8_t>(pixel >> 8);
            *out++ = static_cast<std::uint8_t>(pixel);
            *out++ = 0xFF;
        }
    }
    vortelShowPixels(canvasPixels_.data(), x, y, width, height);
}

}  // namespace vortel
