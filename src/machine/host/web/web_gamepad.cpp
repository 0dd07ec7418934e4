#include "machine/host/web/web_gamepad.h"

#include <emscripten.h>

#include <array>
#include <string>

#include "machine/host/gamepad_keys.h"

namespace {

// Browsers number their pads from 0 and keep a disconnected pad's number
// free for it; a pad numbered past these is not read.
constexpr int MOST_PADS = 16;
// The standard layout's buttons, and those a pad of another layout has
// for its face buttons.
constexpr int STANDARD_BUTTONS = 17;
constexpr int FACE_BUTTONS = 4;

std::array<vortel::PadKeys, MOST_PADS> pads;
// One look types at most a key a button and a heading.
std::array<int, vortel::PAD_BUTTONS + 2> typed;

int keyNumber(const std::string& key) {
    if (key.size() == 2 && key[0] == '\0') {
        return -static_cast<unsigned char>(key[1]);
    }
    return static_cast<unsigned char>(key[0]);
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const int* vortel_pad_state(int pad, unsigned buttons, double stickX,
                                                 double stickY, int standard, double seconds) {
    typed[0] = 0;
    if (pad < 0 || pad >= MOST_PADS) {
        return typed.data();
    }
    vortel::PadState state;
    state.stickX = stickX;
    state.stickY = stickY;
    const int count = standard != 0 ? STANDARD_BUTTONS : FACE_BUTTONS;
    for (int index = 0; index < count; ++index) {
        if ((buttons >> index & 1U) != 0) {
            if (auto button = vortel::standardPadButton(index)) {
                state.press(*button);
            }
        }
    }
    std::size_t at = 0;
    for (const std::string& key : pads[static_cast<std::size_t>(pad)].next(state, seconds)) {
        if (at + 1 < typed.size()) {
            typed[at++] = keyNumber(key);
        }
    }
    typed[at] = 0;
    return typed.data();
}

EMSCRIPTEN_KEEPALIVE void vortel_pad_gone(int pad) {
    if (pad >= 0 && pad < MOST_PADS) {
        pads[static_cast<std::size_t>(pad)].reset();
    }
}
}
