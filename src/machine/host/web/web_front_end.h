// The console in a page of the browser: the PC's text-mode picture (the
// window's, from the same code) drawn into the page's 720x400 canvas, and
// the keys the page's script has read. The page's script (page/) owns the
// canvas, the keyboard, the touch buttons and the audio context; this side
// reaches it through a few calls on the module.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "machine/host/front_end.h"
#include "machine/host/shown_cells.h"
#include "machine/host/window/text_mode_picture.h"

namespace vortel {

class WebFrontEnd : public FrontEnd {
  public:
    WebFrontEnd();

    void present(const Console& console) override;
    void takeKeys(KeyBuffer& keys) override;
    // Waits on the browser's event loop (the game's stack is set aside
    // meanwhile) until a key comes, a blink is due or `seconds` pass.
    void sleep(double seconds) override;
    void bell() override;
    void repaintAll() override;

    const TextModePicture& picture() const { return picture_; }

  private:
    double secondsSinceStart() const;
    void followPhases(double seconds);
    std::optional<double> nextFlip(double seconds) const;
    void redrawCell(int row, int column);
    // Sends the cells drawn since the last call to the canvas.
    void show();

    double start_;
    ShownCells shown_;
    TextCursor cursor_;
    BlinkPhases phases_;
    int blinkingCells_ = 0;
    TextModePicture picture_;
    // The picture as the canvas takes it: 4 bytes a pixel, red first.
    std::vector<std::uint8_t> canvasPixels_;
    // The cells drawn since the canvas was last brought up to date (0-based,
    // first > last when none).
    int firstRow_ = Console::ROWS;
    int lastRow_ = -1;
    int firstColumn_ = Console::COLUMNS;
    int lastColumn_ = -1;
};

}  // namespace vortel
