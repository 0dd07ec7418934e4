// The console in a window of its own, drawn as the PC's text mode drew it
// (its font, palette, blink and cursor), and the keys of the real keyboard
// and of the game controllers.
// The host's other services (files, clock, signals, audio) are shared with
// the terminal's front end.
#pragma once

#include <SDL.h>

#include <memory>

#include "machine/host/front_end.h"
#include "machine/host/sdl_subsystem.h"
#include "machine/host/window/text_mode_picture.h"
#include "machine/host/window/text_mode_screen.h"
#include "machine/host/window/window_gamepads.h"
#include "machine/host/window/window_keys.h"

// Xlib's display, without its header here.
struct _XDisplay;  // NOLINT(bugprone-reserved-identifier): the name is Xlib's

namespace vortel {

struct WindowOpening;
WindowOpening openWindowFrontEnd();

// A window that is open (window_opening.h opens it): its console drawn, its
// events taken, its waits slept on the display's connection.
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
    const TextModePicture& picture() const { return screen_.picture(); }

  private:
    friend WindowOpening openWindowFrontEnd();
    WindowFrontEnd(std::unique_ptr<SdlSubsystem> video, SDL_Window* window, SDL_Renderer* renderer,
                   SDL_Texture* texture);

    double secondsSinceStart() const;
    // Takes every event SDL has into the keys and the window's state.
    void takeEvents();
    void handle(const SDL_Event& event);
    // Alt+Enter and F11: the whole screen, or back to the window's place.
    void toggleFullScreen();
    // Sends what changed to the window.
    void show();
    void placePicture();
    void waitForDisplay(double seconds);

    // SDL's video, for as long as the window lives.
    std::unique_ptr<SdlSubsystem> video_;
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_;
    // The display connection's file, to sleep on; -1 where SDL's driver
    // does not have one to give.
    int displayFd_ = -1;
    // The X display the window is on, for its bell; null on other drivers.
    ::_XDisplay* x11Display_ = nullptr;  // NOLINT(bugprone-reserved-identifier)
    unsigned long x11Window_ = 0;        // its X window, 0 on other drivers
    double start_;                       // on the host's monotonic clock

    WindowKeys translator_;
    WindowGamepads gamepads_;
    // Till when the controllers' device files are left unwatched after one
    // woke a wait: a pad that reports all the time (its motion sensors)
    // wakes the window no more often than looking at it would.
    double padsQuietUntil_ = 0;
    std::vector<pollfd> waits_;
    KeyBuffer typed_;
    bool closed_ = false;
    // Full screen made by the window itself, where no window manager does
    // it; where and how large the window was before.
    bool ownFullScreen_ = false;
    SDL_Rect windowedPlace_{0, 0, PICTURE_WIDTH, PICTURE_HEIGHT};

    // What the picture shows, and the cells redrawn since the window was
    // last brought up to date.
    TextModeScreen screen_;
    // The whole window is to be drawn again (opened, resized, uncovered).
    bool wholeFrame_ = true;
    // SDL's software renderer draws into the window's own pixels, which stay
    // from frame to frame: a frame there copies only what changed.
    bool keepsFrame_ = false;
    SDL_Rect area_{0, 0, PICTURE_WIDTH, PICTURE_HEIGHT};
};

}  // namespace vortel
