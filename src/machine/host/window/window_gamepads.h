// The window's game controllers through SDL's GameController API: every
// controller plugged in before or during the game, each steering with the
// same keys (gamepad_keys.h). SDL's own database of controllers names their
// buttons, with SDL_GAMECONTROLLERCONFIG and SDL_GAMECONTROLLERCONFIG_FILE
// for the ones it does not know, as SDL documents.
#pragma once

#include <SDL.h>
#include <poll.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "machine/host/gamepad_keys.h"
#include "machine/host/sdl_subsystem.h"

namespace vortel {

class WindowGamepads {
  public:
    // Starts SDL's controllers; without them (SDL could not start them)
    // the window plays from the keyboard alone.
    WindowGamepads();
    ~WindowGamepads();
    WindowGamepads(const WindowGamepads&) = delete;
    WindowGamepads& operator=(const WindowGamepads&) = delete;

    // Whether `event` was a controller's (plugged, unplugged, a button, an
    // axis); the keys it typed, seen at `seconds`, are added to `keys`.
    bool handle(const SDL_Event& event, double seconds, std::vector<std::string>& keys);
    // The keys of headings that were waiting to be held on (PadKeys::next),
    // at `seconds`.
    void look(double seconds, std::vector<std::string>& keys);

    // Whether any controller is plugged in.
    bool any() const { return !pads_.empty(); }
    // Whether a controller is plugged in that only looking finds out about:
    // SDL reads controllers only when asked, and this one has no device
    // file of its own for the wait to watch (SDL's virtual ones, a device
    // the window could not open), or a heading of one waits to be held on;
    // so a wait looks again soon (and calls look()).
    bool needsLooks() const;

    // The controllers' device files, for a wait to wake on their input: the
    // window opens each one SDL reads a second time, so that their events
    // wake it while SDL's own copies wait for SDL.
    void addWaits(std::vector<pollfd>& files) const;
    // After such a wait: whether a controller's file woke it (what woke it
    // is read and set aside; SDL reads its own copy). A file that failed
    // (the device unplugged) is closed: SDL tells of the unplugging next.
    bool takeWaits(const std::vector<pollfd>& files);

  private:
    struct Pad {
        SDL_GameController* controller;
        PadState state;
        PadKeys keys;
        int device = -1;  // the device file, -1 for none
    };
    static void close(Pad& pad);

    std::unique_ptr<SdlSubsystem> controllers_;
    // By SDL's instance id.
    std::map<SDL_JoystickID, Pad> pads_;
};

// The pad's button for SDL's, by place (South is the bottom face button,
// whatever its label); none for those that type nothing.
std::optional<PadButton> padButtonOfSdl(Uint8 button);

// The part of its travel an SDL axis reading is, from -1 to 1.
double padAxisOfSdl(Sint16 value);

}  // namespace vortel
