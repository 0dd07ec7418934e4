#include "machine/host/terminal/terminal_keys.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "machine/host/terminal/pty_screen.h"

namespace vortel {
namespace {

std::string scan(int code) {
    return std::string{'\0', static_cast<char>(code)};
}

TEST(HostKeys, CursorAndKeypadKeysGiveTheirScanCodes) {
    const struct {
        int key;
        std::string expected;
    } cases[] = {
        {KEY_HOME, scan(71)}, {KEY_A1, scan(71)},    {KEY_UP, scan(72)},   {KEY_PPAGE, scan(73)},
        {KEY_A3, scan(73)},   {KEY_LEFT, scan(75)},  {KEY_B2, scan(76)},   {KEY_RIGHT, scan(77)},
        {KEY_END, scan(79)},  {KEY_C1, scan(79)},    {KEY_DOWN, scan(80)}, {KEY_NPAGE, scan(81)},
        {KEY_C3, scan(81)},   {KEY_IC, scan(82)},    {KEY_DC, scan(83)},   {KEY_BTAB, scan(15)},
        {KEY_F(1), scan(59)}, {KEY_F(10), scan(68)}, {KEY_ENTER, "\r"},    {KEY_BACKSPACE, "\b"},
        {KEY_F(11), ""},      {KEY_RESIZE, ""},      {KEY_MOUSE, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(terminalKey(KEY_CODE_YES, static_cast<unsigned>(c.key)), c.expected)
            << "key " << c.key;
    }
}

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
    EXPECT_EQ(terminalKey(ERR, 'x'), "");
}

// What curses makes of `bytes` typed on a terminal, as the game's keys.
std::vector<std::string> keysOf(test::PtyScreen& screen, const std::string& bytes, int count) {
    screen.type(bytes);
    std::vector<std::string> keys;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (static_cast<int>(keys.size()) < count && std::chrono::steady_clock::now() < deadline) {
        wint_t value = 0;
        int status = wget_wch(stdscr, &value);
        if (status == ERR) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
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
    set_escdelay(25);
    defineAlternateKeySequences();
    const struct {
        const char* bytes;
        std::string expected;
    } cases[] = {
        {"\033[1~", scan(71)}, {"\033[H", scan(71)},  {"\033OH", scan(71)},  {"\033[7~", scan(71)},
        {"\033[4~", scan(79)}, {"\033[F", scan(79)},  {"\033OF", scan(79)},  {"\033[8~", scan(79)},
        {"\033[5~", scan(73)}, {"\033[6~", scan(81)}, {"\033[3~", scan(83)}, {"\033[Z", scan(15)},
        {"\033[A", scan(72)},  {"\033[B", scan(80)},  {"\033[C", scan(77)},  {"\033[D", scan(75)},
        {"\033OA", scan(72)},  {"\033OB", scan(80)},  {"\033OC", scan(77)},  {"\033OD", scan(75)},
        {"\033[E", scan(76)},  {"\r", "\r"},          {"\t", "\t"},          {"f", "f"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keysOf(screen, c.bytes, 1), std::vector<std::string>{c.expected})
            << "sequence " << (c.bytes + 1);
    }
    // Esc on its own is a key of its own once the short delay has passed.
    EXPECT_EQ(keysOf(screen, "\033", 1), std::vector<std::string>{"\x1B"});
    // Keys typed ahead come out in order.
    EXPECT_EQ(keysOf(screen, "s\033[Ax", 3), (std::vector<std::string>{"s", scan(72), "x"}));
}

}  // namespace
}  // namespace vortel
