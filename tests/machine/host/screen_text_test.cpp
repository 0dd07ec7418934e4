#include "machine/host/screen_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "machine/console.h"

namespace vortel {
namespace {

Console screenWith(std::initializer_list<std::pair<int, std::string_view>> rows) {
    Console console;
    for (const auto& [row, text] : rows) {
        console.placeCursor(row, 1);
        console.writeText(text);
    }
    return console;
}

TEST(ScreenWords, BlankScreenSaysNothing) {
    EXPECT_EQ(screenWords(Console()), "");
}

// A game in play: the status line's frame and the speed readout's brackets
// fall away, the maze between them says nothing.
TEST(ScreenWords, StatusLineWithoutTheMaze) {
    const std::string top =
        "\xC9\xCD\xCD[ SCORE:     15 ]\xCD\xCD\xCB\xCD[ POWER:     44 ]\xCD\xBB";
    const std::string maze = "\xBA @\xF9\xF9 \x0F  (*) \x01 \xF9\xBA \xDB\xB0 _";
    const std::string bottom = "\xC8\xCD\xCD\xCA\xCD[ 0.250]\xCD\xBC";
    const Console console = screenWith({{1, top}, {12, maze}, {25, bottom}});
    EXPECT_EQ(screenWords(console), "SCORE: 15 POWER: 44\n0.250");
}

// The questions and the end of a game as the player reads them, accented
// letters of a maze's own title in UTF-8, a cursor's underscore left out.
TEST(ScreenWords, QuestionsAndMessages) {
    const Console console = screenWith({{3, "  Eat dots, grab prizes, and mind the gremlins!"},
                                        {10, " GAME CANCELED BY PLAYER! "},
                                        {22, "Do you want the sound on(Y/n)? _"},
                                        {23, "<< Press <ENTER> when ready >>"},
                                        {24, "Caf\x82 \x9C"}});
    EXPECT_EQ(screenWords(console),
              "Eat dots, grab prizes, and mind the gremlins!\n"
              "GAME CANCELED BY PLAYER!\n"
              "Do you want the sound on(Y/n)?\n"
              "Press <ENTER> when ready\n"
              "Caf\xC3\xA9 \xC2\xA3");
}

}  // namespace
}  // namespace vortel
