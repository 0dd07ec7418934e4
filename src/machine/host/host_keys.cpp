/*
 * Turns what a curses read delivers into the game's key strings: one byte for a plain key, or a
 * zero byte and a scan code for an extended one. hostKey() sorts by the status of the read,
 * passing key codes to functionKey() and handling characters itself; an empty string means the
 * game gets no key. defineAlternateKeySequences() works ahead of that, adding escape sequences to
 * curses' own table so that they arrive as key codes.
 */
#include "machine/host/host_keys.h"

#include <curses.h>

#include "machine/host/cp437.h"

namespace vortel {

namespace {

constexpr char BACKSPACE = 8;
constexpr char ENTER = 13;
constexpr char DELETE = 127;

// The braces build a string of two chars, so the leading zero stays as data; made from a C string,
// it would end there and be empty.
std::string extended(int scanCode) {
    return std::string{'\0', static_cast<char>(scanCode)};
}

std::string functionKey(unsigned code) {
    // F1..F10 have the scan codes 59..68.
    if (code >= static_cast<unsigned>(KEY_F(1)) && code <= static_cast<unsigned>(KEY_F(10))) {
        // KEY_F codes run in sequence, so F3 gives 59 + 2 = 61. F11 and up fall through to the
        // switch and come out empty.
        return extended(59 + static_cast<int>(code - static_cast<unsigned>(KEY_F(1))));
    }
    switch (code) {
        case KEY_HOME:
        case KEY_A1:
            return extended(71);
        case KEY_UP:
            return extended(72);
        case KEY_PPAGE:
        case KEY_A3:
            return extended(73);
        case KEY_LEFT:
            return extended(75);
        case KEY_B2:
            return extended(76);
        case KEY_RIGHT:
            return extended(77);
        case KEY_END:
        case KEY_C1:
            return extended(79);
        case KEY_DOWN:
            return extended(80);
        case KEY_NPAGE:
        case KEY_C3:
            return extended(81);
        case KEY_IC:
            return extended(82);
        case KEY_DC:
            return extended(83);
        case KEY_BTAB:
            return extended(15);
        case KEY_ENTER:
            return std::string(1, ENTER);
        case KEY_BACKSPACE:
            return std::string(1, BACKSPACE);
        default:
            return {};
    }
}

}  // namespace

std::string hostKey(int status, unsigned value) {
    if (status == KEY_CODE_YES) {
        return functionKey(value);
    }
    // Covers ERR, which curses returns when no key was waiting; `value` means nothing then.
    if (status != OK) {
        return {};
    }
    // Curses turns the Enter key's CR into LF under nl(); either is Enter.
    if (value == '\n' || value == '\r') {
        return std::string(1, ENTER);
    }
    // Most terminals send DEL for the backspace key.
    if (value == static_cast<unsigned>(DELETE)) {
        return std::string(1, BACKSPACE);
    }
    // Control characters pass unchanged too: Escape arrives as 27.
    if (value < 0x80) {
        return std::string(1, static_cast<char>(value));
    }
    // A typed character of the PC's own set (é, ü, £) gives its byte.
    if (auto byte = cp437ByteOf(static_cast<char32_t>(value)); byte && *byte >= 0x80) {
        // ASCII has already returned above, so a byte below 0x80 here would pass for a key the
        // player did not type.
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
            // Zero means unbound. A bound sequence gives its key code, and one that begins a
            // longer bound sequence gives -1; both are left alone.
            define_key(entry.sequence, entry.key);
        }
    }
}

}  // namespace vortel
