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

namespace vortel {
namespace {

// The window opens inside the screen's usable area, at a whole scale where
// one fits with room for its frame, shrunk with its proportions where none
// does, centred.
TEST(WindowOpening, OpensInsideTheUsableAreaScaledToFit) {
    struct Case {
        SDL_Rect usable;
        SDL_Rect place;
    };
    const Case cases[] = {
        {{0, 0, 1920, 1080}, {240, 140, 1440, 800}},    // scale 2
        {{0, 0, 1024, 768}, {152, 184, 720, 400}},      // scale 1
        {{0, 0, 736, 464}, {8, 32, 720, 400}},          // scale 1, just
        {{0, 0, 640, 480}, {8, 67, 624, 346}},          // narrower than the picture
        {{0, 0, 800, 300}, {188, 32, 424, 236}},        // lower than the picture
        {{100, 30, 640, 400}, {118, 62, 604, 336}},     // a panel on the left and on top
        {{1920, 0, 1024, 768}, {2072, 184, 720, 400}},  // a second screen
    };
    for (const Case& c : cases) {
        const SDL_Rect place = openingPlace(c.usable);
        EXPECT_EQ(place.x, c.place.x) << c.usable.w << "x" << c.usable.h;
        EXPECT_EQ(place.y, c.place.y) << c.usable.w << "x" << c.usable.h;
        EXPECT_EQ(place.w, c.place.w) << c.usable.w << "x" << c.usable.h;
        EXPECT_EQ(place.h, c.place.h) << c.usable.w << "x" << c.usable.h;
        // Inside the usable area, whatever its size.
        EXPECT_GE(place.x, c.usable.x);
        EXPECT_GE(place.y, c.usable.y);
        EXPECT_LE(place.x + place.w, c.usable.x + c.usable.w);
        EXPECT_LE(place.y + place.h, c.usable.y + c.usable.h);
    }
}

}  // namespace
}  // namespace vortel
