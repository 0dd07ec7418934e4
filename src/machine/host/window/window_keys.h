// The window's keyboard as the game's keyboard reports it, from SDL's key
// events: the same answers the terminal gives, read off the real keys.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

namespace vortel {

class WindowKeys {
  public:
    struct Translation {
        // The keys for the game, oldest first: characters as their code page
        // 437 byte, keys without one as the zero byte and the scan code.
        std::vector<std::string> keys;
        // Alt+Enter or F11: full screen on or off; never a key for the game.
        bool toggleFullScreen = false;
    };

    // What one event means. Characters come from SDL_TEXTINPUT; SDL_KEYDOWN
    // gives only the keys that make no text (Enter, Esc, Tab, Backspace, the
    // cursor and function keys, the keypad with Num Lock off, Ctrl+letter),
    // so that every key reaches the game once.
    Translation translate(const SDL_Event& event);

  private:
    // The digit or point a keypad key gave as a scan code with Num Lock
    // off, in case the text of the same key follows it anyway.
    char keypadEcho_ = 0;
};

// The game's key for a key press without text, or "" when the key has none
// (or makes text). `modifiers` as the event has them (Shift, Num Lock...).
std::string keyDownText(SDL_Keycode key, SDL_Scancode scancode, Uint16 modifiers);

// The code page 437 bytes of the characters of a text input event; a
// character the PC cannot show is left out.
std::vector<std::string> textInputKeys(const char* utf8);

}  // namespace vortel
