/*
 * Follows a key from the simulated keyboard to its effect on the game. readKey takes one key into
 * the key fields of GameState, drainKeys empties the keyboard so that the last key stays in those
 * fields, and applyCommand turns it into a heading, a new frame delay or a cancel. The drain
 * therefore has to come before the command. The later tests play whole frames after setUpGame to
 * see when in a frame a key takes effect.
 */
#include "board/key_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/game_flow.h"
#include "flow/game_setup.h"
#include "machine/keys.h"
#include "support/hand_made_data.h"
#include "support/sim_game.h"

namespace vortel {
namespace {

using test::ESC_KEY;
using test::SimGame;

const std::string UP = extendedKey(ScanCode::Up);
const std::string RIGHT = extendedKey(ScanCode::Right);

TEST(ReadKey, FieldsForNoKeyAPlainKeyAndAnExtendedKey) {
    SimGame g;
    readKey(g.game, g.machine);
    EXPECT_EQ(g.game.keyText, "");
    EXPECT_EQ(g.game.keyAscii, 0);
    // 95 is the code of '_', which is no command letter.
    EXPECT_EQ(g.game.keyUpper, 95);
    EXPECT_EQ(g.game.keyCode, 0);

    g.sim.typeKeys("f");
    readKey(g.game, g.machine);
    EXPECT_EQ(g.game.keyText, "f");
    EXPECT_EQ(g.game.keyAscii, 102);
    EXPECT_EQ(g.game.keyUpper, 70);
    EXPECT_EQ(g.game.keyCode, 102);

    g.sim.typeKey(RIGHT);
    readKey(g.game, g.machine);
    EXPECT_EQ(g.game.keyText, std::string(1, '\x4D'));
    EXPECT_EQ(g.game.keyAscii, 77);
    EXPECT_EQ(g.game.keyUpper, 95);
    // An extended key's keyCode is its scan code plus 255, here 77 + 255 = 332, which keeps it
    // clear of the plain codes up to 255. The bare 77 is also the code of 'M'; keyUpper stays at
    // 95, so the arrow is not taken for that letter.
    EXPECT_EQ(g.game.keyCode, 332);

    // Letters only are raised: '{' (123) and '`' (96) stay as they are.
    g.sim.typeKeys("z{");
    readKey(g.game, g.machine);
    EXPECT_EQ(g.game.keyUpper, 90);
    // Each call takes one key from the keyboard, so the '{' typed with the 'z' is still waiting
    // here.
    readKey(g.game, g.machine);
    EXPECT_EQ(g.game.keyUpper, 123);
}

struct KeyCase {
    const char* name;
    std::vector<std::string> keys;  // typed during the frame, in order
    KeyCode code;                   // keyCode after the drain
    std::string text;               // keyText after the command
    Direction heading;              // playerDir after the command (starts at 5)
    float delay;                    // frameDelay after the command (starts at 0.25)
};

// An earlier key of the same frame has no effect at all: "s" before Right leaves the delay at
// 0.25, and X or Esc before an arrow does not cancel.
TEST(FrameKeys, LastKeyOfTheFrameBecomesTheCommand) {
    const KeyCase cases[] = {
        {"no key", {}, 0, "", DIR_DOWN, 0.25F},
        {"Up", {UP}, 327, "_", DIR_UP, 0.25F},
        {"PgUp", {extendedKey(ScanCode::PageUp)}, 328, "_", DIR_UP_RIGHT, 0.25F},
        {"Right", {RIGHT}, 332, "_", DIR_RIGHT, 0.25F},
        {"PgDn", {extendedKey(ScanCode::PageDown)}, 336, "_", DIR_DOWN_RIGHT, 0.25F},
        {"Down", {extendedKey(ScanCode::Down)}, 335, "_", DIR_DOWN, 0.25F},
        {"End", {extendedKey(ScanCode::End)}, 334, "_", DIR_DOWN_LEFT, 0.25F},
        {"Left", {extendedKey(ScanCode::Left)}, 330, "_", DIR_LEFT, 0.25F},
        {"Home", {extendedKey(ScanCode::Home)}, 326, "_", DIR_UP_LEFT, 0.25F},
        {"Del", {extendedKey(ScanCode::Delete)}, 338, "_", DIR_NONE, 0.25F},
        {"Right then Up", {RIGHT, UP}, 327, "_", DIR_UP, 0.25F},
        {"speed key then heading", {"s", RIGHT}, 332, "_", DIR_RIGHT, 0.25F},
        {"heading then speed key", {RIGHT, "S"}, 83, "S", DIR_DOWN, 0.26F},
        {"f", {"f"}, 102, "F", DIR_DOWN, 0.24F},
        {"F", {"F"}, 70, "F", DIR_DOWN, 0.24F},
        {"Tab", {"\t"}, 9, "\t", DIR_DOWN, 0.24F},
        {"s", {"s"}, 115, "S", DIR_DOWN, 0.26F},
        {"Shift+Tab", {extendedKey(ScanCode::ShiftTab)}, 270, "_", DIR_DOWN, 0.26F},
        {"Esc", {ESC_KEY}, 27, "X", DIR_DOWN, 0.25F},
        {"x alone", {"x"}, 120, "X", DIR_DOWN, 0.25F},
        {"X alone", {"X"}, 88, "X", DIR_DOWN, 0.25F},
        {"X then an arrow", {"X", UP}, 327, "_", DIR_UP, 0.25F},
        {"Esc then an arrow", {ESC_KEY, UP}, 327, "_", DIR_UP, 0.25F},
        {"another letter", {"a"}, 97, "A", DIR_DOWN, 0.25F},
        {"keypad digit with its lock on", {"8"}, 56, "8", DIR_DOWN, 0.25F},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new game for each row, so that no heading, delay or waiting key carries over from the
        // row before.
        SimGame g;
        g.game.playerDir = DIR_DOWN;
        g.game.frameDelay = 0.25F;
        for (const std::string& key : c.keys) {
            g.sim.typeKey(key);
        }
        drainKeys(g.game, g.machine);
        // Checked before the command runs: this is the code as typed, 102 for "f", while the
        // command leaves the raised letter "F" in keyText.
        EXPECT_EQ(g.game.keyCode, c.code);
        EXPECT_EQ(g.sim.keysWaiting(), 0U) << "the drain empties the keyboard";
        applyCommand(g.game);
        // Esc, x and X all end up as "X" here, so a cancel has one form, whichever key asked for
        // it.
        EXPECT_EQ(g.game.keyText, c.text);
        EXPECT_EQ(g.game.playerDir, c.heading);
        EXPECT_EQ(g.game.frameDelay, c.delay);
    }
}

// Gives each key a drain and a command of its own. Typed together, "FF" would count as a single F,
// since the drain keeps just the last key.
float afterKeys(float delay, const std::string& keys) {
    SimGame g;
    g.game.frameDelay = delay;
    for (char key : keys) {
        g.sim.typeKeys(std::string(1, key));
        drainKeys(g.game, g.machine);
        applyCommand(g.game);
    }
    return g.game.frameDelay;
}

// A step is 0.01, so one F from 0.005 would go below zero; the delay is held at 0 instead, and
// further presses leave it there.
TEST(FrameKeys, FasterStopsAtExactlyZero) {
    EXPECT_EQ(afterKeys(0.005F, "F"), 0.0F);
    EXPECT_EQ(afterKeys(0.005F, "FF"), 0.0F);
    EXPECT_EQ(afterKeys(0.0F, "f"), 0.0F);
    EXPECT_GT(afterKeys(0.02F, "F"), 0.0F);
}

TEST(FrameKeys, SlowerHasNoLimit) {
    SimGame g;
    float previous = g.game.frameDelay;
    for (int i = 0; i < 2000; ++i) {
        g.sim.typeKeys("S");
        drainKeys(g.game, g.machine);
        applyCommand(g.game);
        ASSERT_GT(g.game.frameDelay, previous) << i;
        previous = g.game.frameDelay;
    }
    // 2000 presses of 0.01 on top of 0.25 make 20.25. The tolerance allows for the rounding that a
    // float gathers over so many sums.
    EXPECT_NEAR(g.game.frameDelay, 20.25F, 0.01F);
}

TEST(FrameKeys, OneKeyPerFrameOnly) {
    // Keys typed in a frame do not spill into the next one.
    SimGame g;
    g.sim.typeKey(RIGHT);
    g.sim.typeKey(UP);
    drainKeys(g.game, g.machine);
    // The second drain finds an empty keyboard and must clear the fields, or the Up of the frame
    // before would be obeyed again.
    drainKeys(g.game, g.machine);
    EXPECT_EQ(g.game.keyCode, 0);
    EXPECT_EQ(g.game.keyText, "");
}

// The first game of a run, set up on the hand-made maze, before its first frame.
struct NewGame : SimGame {
    // The maze and the sound setting come before setUpGame, which builds the game on them.
    NewGame() {
        setMaze(test::handMadeMaze());
        game.soundOn = 0;
        setUpGame(game, machine);
    }
    // Columns 70 to 77 of the bottom row; substr counts from 0.
    std::string readout() const { return screenRow(25).substr(69, 8); }
};

// The first frame of the first game: with no key, or with a cancel key, the
// step still costs the 1 power of standing on the glyph the set-up drew, and
// the status line shows it; a cancel ends the game only after that.
TEST(FrameKeys, ACancelEndsTheGameOnlyAfterTheFramesStepAndStatusLine) {
    for (const std::string& key : {std::string(), ESC_KEY, std::string("x"), std::string("X")}) {
        SCOPED_TRACE(key);
        NewGame g;
        g.sim.typeKeys(key);
        const bool cancel = !key.empty();
        EXPECT_EQ(playFrame(g.game, g.machine), !cancel);
        EXPECT_EQ(g.game.keyText, cancel ? "X" : "");
        // Meeting a gremlin can change power and score, so the exact numbers below hold just for a
        // frame without one.
        ASSERT_EQ(g.game.ghostsLeft, 0) << "no meeting in this frame";
        ASSERT_EQ(g.game.gremlinsLeft, 5);
        EXPECT_EQ(g.game.power, 49);
        EXPECT_EQ(g.screenRow(1).substr(9, 17), "[ SCORE:     10 ]");
        EXPECT_EQ(g.screenRow(1).substr(54, 17), "[ POWER:     49 ]");
        EXPECT_EQ(g.readout(), "[ 0.250]");
    }
}

TEST(FrameKeys, ANewSpeedShowsInTheNextFramesReadoutAndLastsIntoTheNextGame) {
    NewGame g;
    g.sim.typeKeys("S");
    EXPECT_TRUE(playFrame(g.game, g.machine));
    EXPECT_EQ(g.game.frameDelay, 0.26F);
    EXPECT_EQ(g.readout(), "[ 0.250]") << "the frame was paced before its key was read";
    EXPECT_TRUE(playFrame(g.game, g.machine));
    EXPECT_EQ(g.readout(), "[ 0.260]");

    // A second set-up on the same GameState must leave frameDelay alone: the speed belongs to the
    // run, not to one game.
    setUpGame(g.game, g.machine);
    playFrame(g.game, g.machine);
    EXPECT_EQ(g.game.frameDelay, 0.26F);
    EXPECT_EQ(g.readout(), "[ 0.260]");
}

}  // namespace
}  // namespace vortel
