// The console in a window of its own, drawn as the PC's text mode drew it
// (its font, palette, blink and cursor), and the keys of the real keyboard.
// The host's other services (files, clock, signals, audio) are shared with
// the terminal's front end.
#pragma once

#include <SDL.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "machine/host/front_end.h"
#include "machine/host/window/text_mode_picture.h"
#include "machine/host/window/window_keys.h"

namespace vortel {

class WindowFrontEnd;

struct WindowOpening {
    std::unique_ptr<WindowFrontEnd> frontEnd;  // null when no window could open
    std::string problem;                       // why not, for standard error
};

// Starts SDL's video and opens the window at the largest whole scale of
// 720x400 that fits the screen.
WindowOpening openWindowFrontEnd();

class WindowFrontEnd : public FrontEnd {
  public:
    ~WindowFrontEnd() override;
    WindowFrontEnd(const WindowFrontEnd&) = delete;
    WindowFrontEnd& operator=(const WindowFrontEnd&) = delete;

    void present(const Console& console) override;
    void takeKeys(KeyBuffer& keys) override;
    void sleep(double seconds) override;
    void bell() override;
    void repaintAll() override;

    // The picture the window shows now, before scaling.
    const TextModePicture& picture() const { return picture_; }
    // The part of the window's pixels the picture fills.
    SDL_Rect pictureArea() const { return area_; }

  private:
    using Clock = std::chrono::steady_clock;
    friend WindowOpening openWindowFrontEnd();
    WindowFrontEnd(SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture);

    double secondsSinceStart() const;
    // Takes every event SDL has into the keys and the window's state.
    void takeEvents();
    void handle(const SDL_Event& event);
    // Redraws the cells the timers' phases at `seconds` change.
    void followPhases(double seconds);
    // When the next phase flip that changes the picture is due, if any.
    std::optional<double> nextFlip(double seconds) const;
    void redrawCell(int row, int column);
    // Sends what changed to the window.
    void show();
    void placePicture();
    void waitForDisplay(double seconds);

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_;
    // The display connection's file, to sleep on; -1 where SDL's driver
    // does not have one to give.
    int displayFd_ = -1;
    Clock::time_point start_;

    WindowKeys translator_;
    KeyBuffer typed_;
    bool closed_ = false;

    // What the picture shows.
    ScreenCells cells_{};
    TextCursor cursor_;
    BlinkPhases phases_;
    std::uint64_t revision_ = 0;
    bool cellsValid_ = false;
    int blinkingCells_ = 0;
    TextModePicture picture_;

    // The cells drawn since the texture was last brought up to date
    // (rows and columns 0-based, last ones inclusive).
    struct Changed {
        int firstRow = Console::ROWS, lastRow = -1;
        int firstColumn = Console::COLUMNS, lastColumn = -1;
        bool any() const { return lastRow >= 0; }
    } changed_;
    bool frameWanted_ = true;
    SDL_Rect area_{0, 0, PICTURE_WIDTH, PICTURE_HEIGHT};
};

}  // namespace vortel
