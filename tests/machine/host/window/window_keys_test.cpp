/*
 * Feeds SDL key and text events to a window and checks the key strings the game gets back. One
 * table of cases serves two tests: the first takes the keys after each case, the second queues the
 * events of all cases before taking any. The window's takeKeys moves what was pushed into a
 * KeyBuffer, from which the tests pop until it is empty. The last test calls the text decoder
 * directly and needs no window.
 */
#include "machine/host/window/window_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/keys.h"
#include "window_test_support.h"

namespace vortel {
namespace {

std::string scan(ScanCode code) {
    return extendedKey(code);
}

// What a display sends for one key press: its key event, and its text when
// it makes one.
std::vector<SDL_Event> press(SDL_Keycode key, SDL_Scancode scancode, Uint16 modifiers = KMOD_NONE,
                             const char* text = nullptr) {
    // The key event goes first and its text after it, the order in which SDL sends them; the cases
    // about text following a scan code depend on this.
    std::vector<SDL_Event> events{keyDown(key, scancode, modifiers)};
    if (text != nullptr) {
        events.push_back(textInput(text));
    }
    return events;
}

// An empty list of keys means that the events must give the game nothing.
struct KeyCase {
    const char* name;
    std::vector<SDL_Event> events;
    std::vector<std::string> keys;
};

// Marks Num Lock as on; a keypad case without it has Num Lock off.
const Uint16 NUM = KMOD_NUM;

std::vector<KeyCase> keyCases() {
    // Shift reverses Num Lock on the keypad. Keypad 8 gives Up with Num Lock off and "8" from its
    // text with it on; with Shift held, the two change places. Text arrives as UTF-8 and leaves as
    // one code page 437 byte: C3 A9 is U+00E9, byte 0x82, while the euro sign has no byte there
    // and gives no key.
    return {
        {"letter", press(SDLK_a, SDL_SCANCODE_A, KMOD_NONE, "a"), {"a"}},
        {"capital", press(SDLK_x, SDL_SCANCODE_X, KMOD_LSHIFT, "X"), {"X"}},
        {"digit", press(SDLK_3, SDL_SCANCODE_3, KMOD_NONE, "3"), {"3"}},
        {"punctuation", press(SDLK_EQUALS, SDL_SCANCODE_EQUALS, KMOD_NONE, "="), {"="}},
        {"space", press(SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, " "), {" "}},
        {"accented letter as its byte",
         press(SDLK_e, SDL_SCANCODE_E, KMOD_NONE, "\xC3\xA9"),
         {"\x82"}},
        {"pound sign as its byte", {textInput("\xC2\xA3")}, {"\x9C"}},
        {"character the PC lacks", {textInput("\xE2\x82\xAC")}, {}},
        {"two characters in one text", {textInput("ok")}, {"o", "k"}},
        {"Enter", press(SDLK_RETURN, SDL_SCANCODE_RETURN), {"\r"}},
        {"keypad Enter", press(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, NUM), {"\r"}},
        {"Esc", press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE), {"\x1B"}},
        {"Tab", press(SDLK_TAB, SDL_SCANCODE_TAB), {"\t"}},
        {"Shift+Tab", press(SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT), {scan(ScanCode::ShiftTab)}},
        {"Backspace", press(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE), {"\b"}},
        {"Ctrl+A", press(SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL), {"\x01"}},
        {"F1", press(SDLK_F1, SDL_SCANCODE_F1), {scan(ScanCode::F1)}},
        {"F10", press(SDLK_F10, SDL_SCANCODE_F10), {scan(ScanCode::F10)}},
        {"F11 toggles full screen", press(SDLK_F11, SDL_SCANCODE_F11), {}},
        {"Alt+Enter toggles full screen", press(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT), {}},
        {"F12", press(SDLK_F12, SDL_SCANCODE_F12), {}},
        {"Shift alone", press(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT), {}},
        // The separate cursor keys, Num Lock on or off.
        {"Up", press(SDLK_UP, SDL_SCANCODE_UP, NUM), {scan(ScanCode::Up)}},
        {"Down", press(SDLK_DOWN, SDL_SCANCODE_DOWN), {scan(ScanCode::Down)}},
        {"Left", press(SDLK_LEFT, SDL_SCANCODE_LEFT), {scan(ScanCode::Left)}},
        {"Right", press(SDLK_RIGHT, SDL_SCANCODE_RIGHT, NUM), {scan(ScanCode::Right)}},
        {"Home", press(SDLK_HOME, SDL_SCANCODE_HOME), {scan(ScanCode::Home)}},
        {"End", press(SDLK_END, SDL_SCANCODE_END), {scan(ScanCode::End)}},
        {"PgUp", press(SDLK_PAGEUP, SDL_SCANCODE_PAGEUP), {scan(ScanCode::PageUp)}},
        {"PgDn", press(SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN), {scan(ScanCode::PageDown)}},
        {"Insert", press(SDLK_INSERT, SDL_SCANCODE_INSERT), {scan(ScanCode::Insert)}},
        {"Delete", press(SDLK_DELETE, SDL_SCANCODE_DELETE), {scan(ScanCode::Delete)}},
        // The keypad with Num Lock off: the PC's scan codes, no text.
        {"keypad 7, Num Lock off", press(SDLK_KP_7, SDL_SCANCODE_KP_7), {scan(ScanCode::Home)}},
        {"keypad 8, Num Lock off", press(SDLK_KP_8, SDL_SCANCODE_KP_8), {scan(ScanCode::Up)}},
        {"keypad 9, Num Lock off", press(SDLK_KP_9, SDL_SCANCODE_KP_9), {scan(ScanCode::PageUp)}},
        {"keypad 4, Num Lock off", press(SDLK_KP_4, SDL_SCANCODE_KP_4), {scan(ScanCode::Left)}},
        {"keypad 5, Num Lock off",
         press(SDLK_KP_5, SDL_SCANCODE_KP_5),
         {scan(ScanCode::KeypadCentre)}},
        {"keypad 6, Num Lock off", press(SDLK_KP_6, SDL_SCANCODE_KP_6), {scan(ScanCode::Right)}},
        {"keypad 1, Num Lock off", press(SDLK_KP_1, SDL_SCANCODE_KP_1), {scan(ScanCode::End)}},
        {"keypad 2, Num Lock off", press(SDLK_KP_2, SDL_SCANCODE_KP_2), {scan(ScanCode::Down)}},
        {"keypad 3, Num Lock off", press(SDLK_KP_3, SDL_SCANCODE_KP_3), {scan(ScanCode::PageDown)}},
        {"keypad 0, Num Lock off", press(SDLK_KP_0, SDL_SCANCODE_KP_0), {scan(ScanCode::Insert)}},
        {"keypad point, Num Lock off",
         press(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD),
         {scan(ScanCode::Delete)}},
        {"keypad 8, Num Lock off, Shift",
         press(SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_LSHIFT, "8"),
         {"8"}},
        // The text of a key already given as its scan code counts once.
        {"keypad 8, text after its scan code",
         press(SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NONE, "8"),
         {scan(ScanCode::Up)}},
        // With Num Lock on: digits, from the key's text.
        {"keypad 8, Num Lock on", press(SDLK_KP_8, SDL_SCANCODE_KP_8, NUM, "8"), {"8"}},
        {"keypad 5, Num Lock on", press(SDLK_KP_5, SDL_SCANCODE_KP_5, NUM, "5"), {"5"}},
        {"keypad 0, Num Lock on", press(SDLK_KP_0, SDL_SCANCODE_KP_0, NUM, "0"), {"0"}},
        {"keypad point, Num Lock on",
         press(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, NUM, "."),
         {"."}},
        {"keypad 8, Num Lock on, Shift",
         press(SDLK_KP_8, SDL_SCANCODE_KP_8, NUM | KMOD_RSHIFT),
         {scan(ScanCode::Up)}},
        {"keypad plus", press(SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, KMOD_NONE, "+"), {"+"}},
    };
}

using WindowKeysTest = DummyWindowTest;

TEST_F(WindowKeysTest, EachKeyAsTheGamesKeyboardReportsIt) {
    for (const KeyCase& c : keyCases()) {
        SCOPED_TRACE(c.name);
        // One window serves all the cases, so whatever it remembers from one press is still there
        // for the next.
        for (const SDL_Event& event : c.events) {
            push(event);
        }
        // A new buffer for each case keeps a stray key from being counted against the case after
        // it.
        KeyBuffer keys;
        window->takeKeys(keys);
        std::vector<std::string> got;
        while (!keys.empty()) {
            got.push_back(keys.pop());
        }
        EXPECT_EQ(got, c.keys);
    }
}

// Here a press meets the next one in the same queue. Keypad point with Num Lock off sends no text,
// and the Shift case after it does: that "8" must come through, not be dropped as the text of the
// point. The "+" after the Up of keypad 8 with Shift is the same trap.
TEST_F(WindowKeysTest, KeysTypedAheadWaitInOrder) {
    std::vector<SDL_Event> events;
    std::vector<std::string> expected;
    // Each case's events after the other, as fast typing sends them.
    for (const KeyCase& c : keyCases()) {
        // Events and expected keys grow together, so the position in one list follows the other
        // even where a case gives no key.
        events.insert(events.end(), c.events.begin(), c.events.end());
        expected.insert(expected.end(), c.keys.begin(), c.keys.end());
    }
    for (const SDL_Event& event : events) {
        push(event);
    }
    KeyBuffer keys;
    // A single call must collect everything, more than forty keys, with none lost.
    window->takeKeys(keys);
    std::vector<std::string> got;
    while (!keys.empty()) {
        got.push_back(keys.pop());
    }
    // Comparing whole lists checks the order and the number of keys at once.
    EXPECT_EQ(got, expected);
}

TEST_F(WindowKeysTest, HeldKeysRepeatButTheFullScreenToggleDoesNot) {
    push(keyDown(SDLK_KP_6, SDL_SCANCODE_KP_6));
    // The last argument marks the event as the repeat of a held key. A repeated keypad 6 counts as
    // another press and gives Right again.
    push(keyDown(SDLK_KP_6, SDL_SCANCODE_KP_6, KMOD_NONE, true));
    push(keyDown(SDLK_F11, SDL_SCANCODE_F11));
    push(keyDown(SDLK_F11, SDL_SCANCODE_F11, KMOD_NONE, true));
    KeyBuffer keys;
    window->takeKeys(keys);
    // Two keys from four events: neither F11 reaches the game. The check stops the test here if
    // the count is wrong, before the pops below.
    ASSERT_EQ(keys.size(), 2U);
    EXPECT_EQ(keys.pop(), scan(ScanCode::Right));
    EXPECT_EQ(keys.pop(), scan(ScanCode::Right));
}

TEST(WindowKeyText, BrokenTextIsSkippedNotMisread) {
    // A cut-off sequence and a stray continuation byte give nothing.
    EXPECT_EQ(textInputKeys("\xC3"), std::vector<std::string>{});
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // escape. The stray byte 0x80 is dropped alone, and the b after it survives.
    EXPECT_EQ(textInputKeys("a\x80"
                            "b"),
              (std::vector<std::string>{"a", "b"}));
    // CE A9 decodes to U+03A9, which code page 437 has as byte 0xEA.
    EXPECT_EQ(textInputKeys("\xCE\xA9"), std::vector<std::string>{"\xEA"});  // Omega
}

}  // namespace
}  // namespace vortel
