/*
 * Checks how curses input becomes the key strings the game reads. The first two tests give
 * terminalKey a status and a value directly. The last types raw bytes into a pseudo-terminal, lets
 * curses decode them and passes each result through terminalKey, so it covers the added escape
 * sequences as well as the translation.
 */
#include "machine/host/terminal/terminal_keys.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "machine/host/terminal/pty_screen.h"
#include "machine/keys.h"

namespace vortel {
namespace {

// Keypad corners share the codes of the matching cursor keys. Keys with no counterpart, such as
// F11, and events that are not keys, such as a resize, give an empty string.
TEST(HostKeys, CursorAndKeypadKeysGiveTheirScanCodes) {
    const struct {
        int key;
        std::string expected;
    } cases[] = {
        {KEY_HOME, extendedKey(ScanCode::Home)},
        {KEY_A1, extendedKey(ScanCode::Home)},
        {KEY_UP, extendedKey(ScanCode::Up)},
        {KEY_PPAGE, extendedKey(ScanCode::PageUp)},
        {KEY_A3, extendedKey(ScanCode::PageUp)},
        {KEY_LEFT, extendedKey(ScanCode::Left)},
        {KEY_B2, extendedKey(ScanCode::KeypadCentre)},
        {KEY_RIGHT, extendedKey(ScanCode::Right)},
        {KEY_END, extendedKey(ScanCode::End)},
        {KEY_C1, extendedKey(ScanCode::End)},
        {KEY_DOWN, extendedKey(ScanCode::Down)},
        {KEY_NPAGE, extendedKey(ScanCode::PageDown)},
        {KEY_C3, extendedKey(ScanCode::PageDown)},
        {KEY_IC, extendedKey(ScanCode::Insert)},
        {KEY_DC, extendedKey(ScanCode::Delete)},
        {KEY_BTAB, extendedKey(ScanCode::ShiftTab)},
        {KEY_F(1), extendedKey(ScanCode::F1)},
        {KEY_F(10), extendedKey(ScanCode::F10)},
        {KEY_ENTER, "\r"},
        {KEY_BACKSPACE, "\b"},
        {KEY_F(11), ""},
        {KEY_RESIZE, ""},
        {KEY_MOUSE, ""},
    };
    for (const auto& c : cases) {
        // The status says how to read the value: KEY_CODE_YES marks a curses key code, OK a
        // character.
        EXPECT_EQ(terminalKey(KEY_CODE_YES, static_cast<unsigned>(c.key)), c.expected)
            << "key " << c.key;
    }
}

// Characters beyond ASCII go back to their code page 437 byte, so é gives 0x82. The euro sign is
// not in that page and gives nothing. Neither does U+263A, although the page draws byte 1 that
// way. Both line ends become a carriage return, and 127, which many terminals send for Backspace,
// becomes "\b".
TEST(HostKeys, CharactersGiveTheirCodes) {
    const struct {
        unsigned value;
        std::string expected;
    } cases[] = {
        {'\n', "\r"},        {'\r', "\r"},        {27, "\x1B"},    {9, "\t"},       {'x', "x"},
        {'X', "X"},          {' ', " "},          {'5', "5"},      {127, "\b"},     {3, "\x03"},
        {U'\u00E9', "\x82"}, {U'\u00A3', "\x9C"}, {U'\u20AC', ""}, {U'\u263A', ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(terminalKey(OK, c.value), c.expected) << "character " << c.value;
    }
    // A failed read gives no key, whatever value comes with it.
    EXPECT_EQ(terminalKey(ERR, 'x'), "");
}

// What curses makes of `bytes` typed on a terminal, as the game's keys.
std::vector<std::string> keysOf(test::PtyScreen& screen, const std::string& bytes, int count) {
    screen.type(bytes);
    std::vector<std::string> keys;
    // A key that never arrives ends the wait after two seconds, and the shorter list then fails
    // the caller's comparison instead of hanging the test.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Stops at the requested count. Further keys stay queued and would turn up in the next call.
    while (static_cast<int>(keys.size()) < count && std::chrono::steady_clock::now() < deadline) {
        wint_t value = 0;
        int status = wget_wch(stdscr, &value);
        // PtyScreen sets nodelay, so ERR here means nothing is ready yet.
        if (status == ERR) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        // Empty translations are kept and counted too, so an ignored key shows up in the result.
        keys.push_back(terminalKey(status, static_cast<unsigned>(value)));
    }
    return keys;
}

TEST(HostKeys, CommonSequencesWorkWhateverTheTerminalDescriptionSays) {
    // This description knows none of Home, End, PgUp, PgDn, Del or Shift+Tab.
    test::PtyScreen screen("vt100", 25, 80);
    if (!screen.ready()) {
        GTEST_SKIP() << "no vt100 terminal description";
    }
    // Curses waits this many milliseconds after an Esc to see whether a sequence follows. The
    // bytes of a sequence are written together and so arrive in time, while a lone Esc is soon
    // reported.
    set_escdelay(25);
    // Comes after the screen is created, since curses keeps its key definitions per screen.
    defineAlternateKeySequences();
    const struct {
        const char* bytes;
        std::string expected;
    } cases[] = {
        {"\033[1~", extendedKey(ScanCode::Home)},
        {"\033[H", extendedKey(ScanCode::Home)},
        {"\033OH", extendedKey(ScanCode::Home)},
        {"\033[7~", extendedKey(ScanCode::Home)},
        {"\033[4~", extendedKey(ScanCode::End)},
        {"\033[F", extendedKey(ScanCode::End)},
        {"\033OF", extendedKey(ScanCode::End)},
        {"\033[8~", extendedKey(ScanCode::End)},
        {"\033[5~", extendedKey(ScanCode::PageUp)},
        {"\033[6~", extendedKey(ScanCode::PageDown)},
        {"\033[3~", extendedKey(ScanCode::Delete)},
        {"\033[Z", extendedKey(ScanCode::ShiftTab)},
        {"\033[A", extendedKey(ScanCode::Up)},
        {"\033[B", extendedKey(ScanCode::Down)},
        {"\033[C", extendedKey(ScanCode::Right)},
        {"\033[D", extendedKey(ScanCode::Left)},
        {"\033OA", extendedKey(ScanCode::Up)},
        {"\033OB", extendedKey(ScanCode::Down)},
        {"\033OC", extendedKey(ScanCode::Right)},
        {"\033OD", extendedKey(ScanCode::Left)},
        {"\033[E", extendedKey(ScanCode::KeypadCentre)},
        {"\r", "\r"},
        {"\t", "\t"},
        {"f", "f"},
    };
    for (const auto& c : cases) {
        // The whole sequence must come out as one key. If curses did not know it, the first key
        // would be a bare Esc, and the bytes left over would upset the following cases too.
        EXPECT_EQ(keysOf(screen, c.bytes, 1), std::vector<std::string>{c.expected})
            << "sequence " << (c.bytes + 1);
    }
    // Esc on its own is a key of its own once the short delay has passed.
    EXPECT_EQ(keysOf(screen, "\033", 1), std::vector<std::string>{"\x1B"});
    // Keys typed ahead come out in order.
    EXPECT_EQ(keysOf(screen, "s\033[Ax", 3),
              (std::vector<std::string>{"s", extendedKey(ScanCode::Up), "x"}));
}

}  // namespace
}  // namespace vortel
