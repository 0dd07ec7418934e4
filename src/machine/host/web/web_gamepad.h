// The page's game controllers: the page's script (page/gamepad.js) reads the
// browser's Gamepad API and hands each pad's state here, where the table the
// window shares (gamepad_keys.h) turns it into the page's key numbers.
#pragma once

extern "C" {

// The keys that pad `pad` (its index in navigator.getGamepads()) typed with
// its state at `seconds`: bit i of `buttons` for its button i pressed, and
// its first two axes as the left stick. A pad whose mapping is not
// "standard" counts its first four buttons as the face buttons and nothing
// else. The keys are the page's numbers (a character's code, or minus a scan
// code), ending with 0, in storage that the next call reuses.
const int* vortel_pad_state(int pad, unsigned buttons, double stickX, double stickY, int standard,
                            double seconds);

// Pad `pad` was disconnected: whatever it held is forgotten.
void vortel_pad_gone(int pad);
}
