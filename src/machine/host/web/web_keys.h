// The page's keyboard as the game's keyboard reports it. The page's script
// reads each KeyboardEvent and hands over one number per key: the Unicode
// character it types, or minus the PC scan code of a key that types none.
#pragma once

#include <string>

namespace vortel {

// The game's key for one number from the page: a character as its code
// page 437 byte (Enter, Esc, Tab, Backspace and Ctrl+letter as their control
// codes), a scan code as the zero byte and the code; "" for a character the
// PC cannot type, and for 0.
std::string webKeyText(int key);

}  // namespace vortel
