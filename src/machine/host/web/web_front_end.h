// The console in a page of the browser: the PC's text-mode picture (the
// window's, from the same code) drawn into the page's 720x400 canvas, its
// words told to the page for a screen reader, and the keys the page's
// script has read. The page's script (page/) owns the
// canvas, the keyboard, the touch buttons and the audio context; this side
// reaches it through a few calls on the module.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "machine/host/front_end.h"
#include "machine/host/window/text_mode_picture.h"
#include "machine/host/window/text_mode_screen.h"

namespace vortel {

class WebFrontEnd : public FrontEnd {
  public:
    WebFrontEnd();

    void present(const Console& console) override;
    void takeKeys(KeyBuffer& keys) override;
    // Waits on the browser's event loop (the game's stack is set aside
    // meanwhile) until a key comes, a blink is due or `seconds` pass; while
    // the page is hidden it does not return, so the game is held there.
    void sleep(double seconds) override;
    void bell() override;
    void repaintAll() override;

    const TextModePicture& picture() const { return screen_.picture(); }

  private:
    double secondsSinceStart() const;
    // Sends the cells drawn since the last call to the canvas.
    void show();

    double start_;
    // The screen's words as the page was last told them, and the console's
    // revision they were read at.
    std::string words_;
    std::uint64_t wordsRevision_ = ~std::uint64_t{0};
    // What the picture shows, and the cells redrawn since the canvas was
    // last brought up to date.
    TextModeScreen screen_;
    // The picture as the canvas takes it: 4 bytes a pixel, red first.
    std::vector<std::uint8_t> canvasPixels_;
};

}  // namespace vortel
