/*
 * Every answer of curses passes through terminalKey, which sorts it by status: key codes go on to
 * cursesKey, characters are turned into the game's bytes on the spot, and whatever has no
 * counterpart comes out as an empty string. defineAlternateKeySequences works ahead of that, on
 * curses' own table, so that more escape sequences arrive as the key codes cursesKey knows. It
 * needs a running screen, so the session calls it after newterm.
 */
#include "machine/host/terminal/terminal_keys.h"

#include <curses.h>

#include "machine/host/cp437.h"
#include "machine/keys.h"

namespace vortel {

namespace {

constexpr char DELETE = 127;

// The corners and centre of the keypad have curses codes of their own (KEY_A1, KEY_B2 and so on);
// the corners share a case with the cursor key of the same meaning. Codes not listed, a window
// resize among them, give "".
std::string cursesKey(unsigned code) {
    if (code >= static_cast<unsigned>(KEY_F(1)) && code <= static_cast<unsigned>(KEY_F(10))) {
        // KEY_F(1) becomes function key 0 and KEY_F(10) function key 9; KEY_F(11) fails the test
        // and ends in the default case.
        return extendedKey(functionKey(static_cast<int>(code - static_cast<unsigned>(KEY_F(1)))));
    }
    switch (code) {
        case KEY_HOME:
        case KEY_A1:
            return extendedKey(ScanCode::Home);
        case KEY_UP:
            return extendedKey(ScanCode::Up);
        case KEY_PPAGE:
        case KEY_A3:
            return extendedKey(ScanCode::PageUp);
        case KEY_LEFT:
            return extendedKey(ScanCode::Left);
        case KEY_B2:
            return extendedKey(ScanCode::KeypadCentre);
        case KEY_RIGHT:
            return extendedKey(ScanCode::Right);
        case KEY_END:
        case KEY_C1:
            return extendedKey(ScanCode::End);
        case KEY_DOWN:
            return extendedKey(ScanCode::Down);
        case KEY_NPAGE:
        case KEY_C3:
            return extendedKey(ScanCode::PageDown);
        case KEY_IC:
            return extendedKey(ScanCode::Insert);
        case KEY_DC:
            return extendedKey(ScanCode::Delete);
        case KEY_BTAB:
            return extendedKey(ScanCode::ShiftTab);
        case KEY_ENTER:
            return std::string(1, ENTER_CHAR);
        case KEY_BACKSPACE:
            return std::string(1, BACKSPACE_CHAR);
        default:
            return {};
    }
}

}  // namespace

std::string terminalKey(int status, unsigned value) {
    // Status decides before value is looked at, since a key code and a wide character can be the
    // same number.
    if (status == KEY_CODE_YES) {
        return cursesKey(value);
    }
    if (status != OK) {
        return {};
    }
    // Curses turns the Enter key's CR into LF under nl(); either is Enter.
    if (value == '\n' || value == '\r') {
        return std::string(1, ENTER_CHAR);
    }
    // Most terminals send DEL for the backspace key.
    if (value == static_cast<unsigned>(DELETE)) {
        return std::string(1, BACKSPACE_CHAR);
    }
    if (value < 0x80) {
        return std::string(1, static_cast<char>(value));
    }
    // A typed character of the PC's own set (é, ü, £) gives its byte.
    if (auto byte = cp437ByteOf(static_cast<char32_t>(value)); byte && *byte >= 0x80) {
        // é (U+00E9) gives 0x82. Bytes under 0x80 are refused above, so a symbol cannot pass for a
        // control key.
        return std::string(1, static_cast<char>(*byte));
    }
    return {};
}

void defineAlternateKeySequences() {
    static constexpr struct {
        const char* sequence;
        int key;
    } SEQUENCES[] = {
        {"\033[1~", KEY_HOME},  {"\033[H", KEY_HOME},   {"\033OH", KEY_HOME}, {"\033[7~", KEY_HOME},
        {"\033[4~", KEY_END},   {"\033[F", KEY_END},    {"\033OF", KEY_END},  {"\033[8~", KEY_END},
        {"\033[5~", KEY_PPAGE}, {"\033[6~", KEY_NPAGE}, {"\033[3~", KEY_DC},  {"\033[2~", KEY_IC},
        {"\033[Z", KEY_BTAB},   {"\033[A", KEY_UP},     {"\033[B", KEY_DOWN}, {"\033[C", KEY_RIGHT},
        {"\033[D", KEY_LEFT},   {"\033OA", KEY_UP},     {"\033OB", KEY_DOWN}, {"\033OC", KEY_RIGHT},
        {"\033OD", KEY_LEFT},   {"\033[E", KEY_B2},     {"\033OE", KEY_B2},   {"\033OM", KEY_ENTER},
    };
    for (const auto& entry : SEQUENCES) {
        // Leave a sequence the terminal's description already gives a key.
        if (key_defined(entry.sequence) == 0) {
            // key_defined answers 0 only for a sequence that is free: a bound one gives its key
            // code, and the beginning of a longer bound one gives -1, so both are left alone.
            define_key(entry.sequence, entry.key);
        }
    }
}

}  // namespace vortel
