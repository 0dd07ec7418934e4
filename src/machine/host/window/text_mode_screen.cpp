/*
 * Keeps a picture in step with the console by redrawing the cells that changed, and records for
 * each row the column range a front end has yet to send. Single-cell redraws go through
 * redrawCell, which reads the stored cursor and phases, so both are updated before it is called.
 * The ranges pile up until takeChanged empties them.
 */
#include "machine/host/window/text_mode_screen.h"

#include <algorithm>

namespace vortel {

TextModeScreen::TextModeScreen() {
    // Drawing straight into the picture leaves changed_ untouched, so the first full send has to
    // be marked separately.
    picture_.draw(shown_.cells(), cursor_, phases_);
    markAllChanged();
}

bool TextModeScreen::present(const Console& console, double seconds) {
    if (shown_.update(console,
                      [this](int row, int column, const Cell&) { redrawCell(row, column); })) {
        blinkingCells_ = static_cast<int>(
            std::count_if(shown_.cells().begin(), shown_.cells().end(), blinkChangesCell));
    }
    const TextCursor cursor{console.cursorRow(), console.cursorColumn(), console.cursorShown()};
    if (cursor != cursor_) {
        const TextCursor before = cursor_;
        cursor_ = cursor;
        // With cursor_ already moved, this redraw removes the old underline and the next one draws
        // the new.
        redrawCell(before.row, before.column);
        redrawCell(cursor_.row, cursor_.column);
    }
    // Comes last so that it works with the new blink count and cursor.
    followPhases(seconds);
    return anyChanged_;
}

void TextModeScreen::followPhases(double seconds) {
    const BlinkPhases phases = blinkPhasesAt(seconds);
    if (phases == phases_) {
        return;
    }
    const BlinkPhases before = phases_;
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

std::optional<double> TextModeScreen::nextFlip(double seconds) const {
    return nextPhaseFlip(seconds, blinkingCells_ > 0, cursor_.shown);
}

double TextModeScreen::wakeAt(double seconds, double deadline) const {
    const std::optional<double> flip = nextFlip(seconds);
    return flip ? std::min(deadline, *flip) : deadline;
}

TextModeScreen::Spans TextModeScreen::takeChanged() {
    const Spans changed = changed_;
    changed_.fill(Span{});
    anyChanged_ = false;
    return changed;
}

void TextModeScreen::markAllChanged() {
    changed_.fill(Span{0, Console::COLUMNS - 1});
    anyChanged_ = true;
}

void TextModeScreen::redrawCell(int row, int column) {
    const bool underline =
        cursor_.shown && phases_.cursorOn && cursor_.row == row && cursor_.column == column;
    picture_.drawCell(row, column, shown_.at(row, column), phases_.glyphsOn, underline);
    Span& span = changed_[static_cast<std::size_t>(row - 1)];
    // An empty span is 80..-1, so the first redraw sets both ends: column 5 gives 4..4, then
    // column 10 widens it to 4..9, including the cells between.
    span.first = std::min(span.first, column - 1);
    span.last = std::max(span.last, column - 1);
    anyChanged_ = true;
}

}  // namespace vortel
