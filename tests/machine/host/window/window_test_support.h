// A window front end on SDL's dummy video driver, and the SDL events a real
// display would send, for tests that need no display.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "machine/host/host_signals.h"
#include "machine/host/window/window_opening.h"

namespace vortel {

class DummyWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        WindowOpening opening = openWindowFrontEnd();
        ASSERT_NE(opening.frontEnd, nullptr) << opening.problem;
        window = std::move(opening.frontEnd);
    }
    void TearDown() override { window.reset(); }

    // Watches the ending signals as the host does, from a clear start.
    SignalWatch signals;
    std::unique_ptr<WindowFrontEnd> window;
};

inline SDL_Event keyDown(SDL_Keycode key, SDL_Scancode scancode, Uint16 modifiers = KMOD_NONE,
                         bool repeat = false) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = modifiers;
    return event;
}

inline SDL_Event textInput(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, utf8, sizeof(event.text.text) - 1);
    return event;
}

inline SDL_Event windowEvent(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

inline void push(SDL_Event event) {
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

}  // namespace vortel
