#include "machine/host/window/window_front_end.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "machine/host/audio_output.h"
#include "window_test_support.h"

namespace vortel {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The window's picture equals the renderer's for these cells, cursor hidden.
::testing::AssertionResult showsCells(const WindowFrontEnd& window, const ScreenCells& cells,
                                      BlinkPhases phases = {}) {
    TextModePicture expected;
    expected.draw(cells, TextCursor{}, phases);
    for (int y = 0; y < PICTURE_HEIGHT; ++y) {
        for (int x = 0; x < PICTURE_WIDTH; ++x) {
            if (window.picture().at(x, y) != expected.at(x, y)) {
                return ::testing::AssertionFailure()
                       << "pixel " << x << "," << y << " of cell row " << y / CELL_HEIGHT + 1
                       << ", column " << x / CELL_WIDTH + 1;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

using WindowFrontEndTest = DummyWindowTest;

TEST_F(WindowFrontEndTest, PictureFollowsTheConsoleChangeByChange) {
    Console console;
    console.setColour(LIGHT_GREY, BLACK);
    console.clearScreen();
    console.writeText("\xC9\xCD\xCD\xBB");
    window->present(console);
    EXPECT_TRUE(showsCells(*window, screenCells(console)));

    console.setColour(WHITE, RED);
    console.placeCursor(25, 1);
    console.writePicture("[ SCORE: ##,### ]", 1234);
    console.placeCursor(2, 3);
    console.writeText("\x01");
    window->present(console);
    EXPECT_TRUE(showsCells(*window, screenCells(console)));

    console.setColour(BLUE, BLACK);
    console.clearScreen();
    window->present(console);
    EXPECT_TRUE(showsCells(*window, screenCells(console)));
}

TEST_F(WindowFrontEndTest, BlinkFlipsWhileAsleepWithoutAPresent) {
    Console console;
    console.setColour(YELLOW + BLINKING, BLUE);
    console.placeCursor(10, 30);
    console.writeText("NEW RECORD");
    const ScreenCells cells = screenCells(console);
    window->present(console);
    // The window opened a moment ago: the glyphs are in their on phase.
    EXPECT_TRUE(showsCells(*window, cells, {true, true}));
    window->sleep(BLINK_HALF_SECONDS + 0.03);
    EXPECT_TRUE(showsCells(*window, cells, {false, true}));
    window->sleep(BLINK_HALF_SECONDS);
    EXPECT_TRUE(showsCells(*window, cells, {true, true}));
}

TEST_F(WindowFrontEndTest, SleepLastsItsTimeWhenNothingHappens) {
    const auto start = Clock::now();
    window->sleep(0.2);
    const double slept = secondsSince(start);
    EXPECT_GE(slept, 0.2);
    EXPECT_LT(slept, 0.35);
}

TEST_F(WindowFrontEndTest, SleepEndsWhenAKeyComes) {
    std::thread typist([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        push(keyDown(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE));
    });
    const auto start = Clock::now();
    window->sleep(5);
    const double slept = secondsSince(start);
    typist.join();
    EXPECT_LT(slept, 1.0);
    KeyBuffer keys;
    window->takeKeys(keys);
    EXPECT_EQ(keys.pop(), "\x1B");
}

TEST_F(WindowFrontEndTest, SleepEndsAtAnEndingSignal) {
    const pthread_t sleeper = pthread_self();
    std::thread sender([sleeper] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        pthread_kill(sleeper, SIGTERM);
    });
    const auto start = Clock::now();
    window->sleep(5);
    const double slept = secondsSince(start);
    sender.join();
    EXPECT_LT(slept, 1.0);
    EXPECT_EQ(SignalWatch::endingSignal(), SIGTERM);
}

TEST_F(WindowFrontEndTest, ClosingTheWindowEndsEveryLaterWaitAndPoll) {
    for (SDL_Event close : {SDL_Event{SDL_QUIT}, windowEvent(SDL_WINDOWEVENT_CLOSE)}) {
        SetUp();
        push(keyDown(SDLK_a, SDL_SCANCODE_A));
        push(close);
        KeyBuffer keys;
        EXPECT_THROW(window->takeKeys(keys), HostClosed);
        EXPECT_THROW(window->takeKeys(keys), HostClosed);
        EXPECT_THROW(window->sleep(1), HostClosed);
    }
}

TEST_F(WindowFrontEndTest, SleepThrowsWhenTheWindowIsClosedDuringIt) {
    std::thread closer([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        push(SDL_Event{SDL_QUIT});
    });
    const auto start = Clock::now();
    EXPECT_THROW(window->sleep(5), HostClosed);
    closer.join();
    EXPECT_LT(secondsSince(start), 1.0);
}

TEST(WindowOpening, TheSoundStartingBesideItLeavesTheWindowsSdlAlone) {
    // As the host starts them: the sound device opening on its own thread
    // while the window opens, the sound giving its part of SDL back when
    // there is no device (SDL's dummy sound counts as none, on any machine).
    // The drivers are named as a player names them, in the environment: the
    // sound's SDL_Quit on its thread clears every hint set in the program, at
    // any moment (an emulator's timing shows it often).
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    for (int run = 0; run < 5; ++run) {
        SCOPED_TRACE(run);
        std::unique_ptr<AudioOutput> audio = AudioOutput::open();
        WindowOpening opening = openWindowFrontEnd();
        ASSERT_NE(opening.frontEnd, nullptr) << opening.problem;
        audio->audible();  // the opening is over
        EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0U);
        push(keyDown(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE));
        KeyBuffer keys;
        opening.frontEnd->takeKeys(keys);
        EXPECT_EQ(keys.pop(), "\x1B");
        opening.frontEnd.reset();
        audio.reset();
    }
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_VIDEODRIVER");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
}

TEST(WindowOpening, NoVideoSaysWhyAndWhereTheGamePlays) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "no-such-display");
    WindowOpening opening = openWindowFrontEnd();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    EXPECT_EQ(opening.frontEnd, nullptr);
    EXPECT_NE(opening.problem.find("no-such-display"), std::string::npos) << opening.problem;
    EXPECT_NE(opening.problem.find("vortel plays the game in a terminal"), std::string::npos)
        << opening.problem;
}

}  // namespace
}  // namespace vortel
