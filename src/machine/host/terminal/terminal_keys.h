// The terminal's keys as the game's keyboard reports them: a character, or
// the zero byte and the PC scan code for a key without one.
#pragma once

#include <string>

namespace vortel {

// The game's key for one answer of curses' wget_wch: `status` is OK for a
// character, KEY_CODE_YES for a function key; `value` the character or the
// key code. "" for a key the game's keyboard does not have (and for ERR).
std::string terminalKey(int status, unsigned value);

// Teaches curses the common escape sequences of the cursor and keypad keys,
// so that they work even where the terminal's description lacks them.
void defineAlternateKeySequences();

}  // namespace vortel
