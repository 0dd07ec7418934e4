#include "machine/host/web/web_gamepad.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/host/web/web_keys.h"
#include "machine/keys.h"

namespace vortel {
namespace {

constexpr unsigned button(int index) {
    return 1U << index;
}

// The game's keys for one look at pad `pad`, through the page's numbers.
std::vector<std::string> look(int pad, unsigned buttons, double x = 0, double y = 0,
                              bool standard = true, double seconds = 0) {
    std::vector<std::string> keys;
    for (const int* key = vortel_pad_state(pad, buttons, x, y, standard ? 1 : 0, seconds);
         *key != 0; ++key) {
        keys.push_back(webKeyText(*key));
    }
    return keys;
}

using Keys = std::vector<std::string>;

// Each look from a pad at rest: the standard layout's buttons by index, and
// a pad of another layout read for its first four buttons and its stick.
TEST(WebGamepad, ButtonsByTheStandardLayoutsIndex) {
    const struct {
        const char* name;
        unsigned buttons;
        double x;
        bool standard;
        Keys keys;
    } cases[] = {
        {"A", button(0), 0, true, {"Y"}},
        {"B", button(1), 0, true, {"N"}},
        {"X", button(2), 0, true, {extendedKey(ScanCode::Delete)}},
        {"Y", button(3), 0, true, {"\r"}},
        {"left shoulder", button(4), 0, true, {extendedKey(ScanCode::ShiftTab)}},
        {"right shoulder", button(5), 0, true, {"\t"}},
        {"triggers", button(6) | button(7), 0, true, {}},
        {"back", button(8), 0, true, {"\x1b"}},
        {"start", button(9), 0, true, {"\r"}},
        {"stick clicks", button(10) | button(11), 0, true, {}},
        {"d-pad up-left", button(12) | button(14), 0, true, {extendedKey(ScanCode::Home)}},
        {"d-pad down-right", button(13) | button(15), 0, true, {extendedKey(ScanCode::PageDown)}},
        {"guide", button(16), 0, true, {}},
        {"past the layout", button(17) | button(31), 0, true, {}},
        {"stick right", 0, 0.9, true, {extendedKey(ScanCode::Right)}},
        {"other layout: first button", button(0), 0, false, {"Y"}},
        {"other layout: fourth button", button(3), 0, false, {"\r"}},
        {"other layout: nothing past four", button(8) | button(9) | button(12), 0, false, {}},
        {"other layout: stick", 0, -0.9, false, {extendedKey(ScanCode::Left)}},
    };
    for (const auto& c : cases) {
        vortel_pad_gone(0);
        EXPECT_EQ(look(0, c.buttons, c.x, 0, c.standard), c.keys) << c.name;
    }
}

TEST(WebGamepad, EachPadItsOwn) {
    vortel_pad_gone(0);
    vortel_pad_gone(1);
    EXPECT_EQ(look(0, button(0)), Keys{"Y"});
    // Pad 0 still holds A: nothing more from it, but pad 1's A types.
    EXPECT_EQ(look(0, button(0)), Keys{});
    EXPECT_EQ(look(1, button(0)), Keys{"Y"});
    // Disconnected and back: its held A is a fresh press.
    vortel_pad_gone(0);
    EXPECT_EQ(look(0, button(0)), Keys{"Y"});
    EXPECT_EQ(look(-1, button(0)), Keys{});
    EXPECT_EQ(look(16, button(0)), Keys{});
}

TEST(WebGamepad, EveryButtonAtOnceFitsOneLook) {
    vortel_pad_gone(2);
    // Eight buttons' keys and the heading of the d-pad's up and left.
    const Keys keys = look(2, 0xFFFFFFFFU & ~(button(13) | button(15)));
    ASSERT_EQ(keys.size(), 9U);
    EXPECT_EQ(keys.back(), extendedKey(ScanCode::Home));
}

}  // namespace
}  // namespace vortel
