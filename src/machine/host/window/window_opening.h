// Opening the window: the window system and SDL's video started, the
// renderer chosen for the display it is on, the icon set; and the program
// run in it.
#pragma once

#include <memory>
#include <string>

#include "machine/host/host_run.h"
#include "machine/host/window/window_front_end.h"

namespace vortel {

struct WindowOpening {
    std::unique_ptr<WindowFrontEnd> frontEnd;  // null when no window could open
    std::string problem;                       // why not, for standard error
};

// Where and how large the window opens in the screen's usable area (less
// panels and docks): the largest whole scale of 720x400 that fits with room
// for the window's frame, or, on a screen too small for 720x400, the
// picture shrunk to fit with its proportions kept; centred in that area.
SDL_Rect openingPlace(const SDL_Rect& usable);

// Starts SDL's video and opens the window where openingPlace says.
WindowOpening openWindowFrontEnd();

// Runs `program` in a window of its own and returns its exit status: 1 when
// no window can be opened, with the reason on standard error; 0 when the
// window is closed; see runOnHost for the rest.
int runInWindow(HostProgram program);

}  // namespace vortel
