/*
 * Runs the host platform against real curses on a pseudo-terminal, so keys go in as bytes and the
 * screen comes back as terminal output. The fixture stacks the platform on the terminal front end
 * and that on the pseudo-terminal, and takes them down in reverse. The tests type through the
 * screen and read through pollKey and idle, raise a signal to see both calls throw, and put a
 * Machine on top to check that screen changes go out before it sleeps or polls.
 */
#include "machine/host/host_platform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <csignal>
#include <ctime>

#include "machine/host/host_signals.h"
#include "machine/host/terminal/pty_screen.h"
#include "machine/host/terminal/terminal_front_end.h"
#include "machine/host/terminal/terminal_keys.h"
#include "machine/keys.h"
#include "machine/machine.h"

namespace vortel {
namespace {

using Clock = std::chrono::steady_clock;

class SilentTones : public ToneSink {
  public:
    void scheduleTone(int, double, double) override {}
    void stopTones(double) override {}
};

// The host platform over curses on a pseudo-terminal.
class HostPlatformOnPty : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set before curses starts, since curses takes its character encoding from the locale in
        // force. TearDown puts back "C", the locale a program starts with.
        std::setlocale(LC_ALL, "C.UTF-8");
        screen = std::make_unique<test::PtyScreen>("xterm-256color", 25, 80);
        if (!screen->ready()) {
            // A skip in SetUp still leads to TearDown, which then resets pointers that may be
            // null; that does nothing.
            GTEST_SKIP() << "no xterm-256color terminal description";
        }
        // Milliseconds curses waits after an escape byte to tell the Escape key from the start of
        // a longer sequence such as an arrow key's.
        set_escdelay(25);
        defineAlternateKeySequences();
        frontEnd = std::make_unique<TerminalFrontEnd>(nullptr, true, screen->input());
        platform = std::make_unique<HostPlatform>(*frontEnd, tones);
    }
    void TearDown() override {
        // The platform refers to the front end and the front end reads the screen's input, so each
        // goes before what it stands on.
        platform.reset();
        frontEnd.reset();
        screen.reset();
        std::setlocale(LC_ALL, "C");
    }
    // Keys as the game polls them, once they have had time to arrive.
    std::vector<std::string> polled(int count) {
        std::vector<std::string> keys;
        // A key that gets lost ends in a failed comparison after two seconds, not in a test that
        // hangs. The inner loop empties the queue, so more than count keys can come back, and an
        // unexpected extra key shows.
        auto deadline = Clock::now() + std::chrono::seconds(2);
        while (static_cast<int>(keys.size()) < count && Clock::now() < deadline) {
            platform->idle(0.05);
            for (std::string key = platform->pollKey(); !key.empty(); key = platform->pollKey()) {
                keys.push_back(key);
            }
        }
        return keys;
    }

    // Declared first, so it is in place before the platform is built and outlives it.
    SignalWatch signals;
    SilentTones tones;
    std::unique_ptr<test::PtyScreen> screen;
    std::unique_ptr<TerminalFrontEnd> frontEnd;
    std::unique_ptr<HostPlatform> platform;
};

TEST_F(HostPlatformOnPty, KeysComeOutInTheOrderTyped) {
    EXPECT_EQ(platform->pollKey(), "");
    // Seven bytes, five keys: the three bytes ESC [ B must come out as the one Down key, in its
    // place between "y" and Enter.
    screen->type("y\033[B\r\tN");
    EXPECT_EQ(polled(5),
              (std::vector<std::string>{"y", extendedKey(ScanCode::Down), "\r", "\t", "N"}));
    EXPECT_EQ(platform->pollKey(), "");
}

TEST_F(HostPlatformOnPty, IdleSleepsUntilAKey) {
    auto start = Clock::now();
    platform->idle(0.1);
    EXPECT_GE(std::chrono::duration<double>(Clock::now() - start).count(), 0.09);
    screen->type("x");
    start = Clock::now();
    platform->idle(5.0);
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 2.0);
    EXPECT_EQ(platform->pollKey(), "x");
}

TEST_F(HostPlatformOnPty, WaitsAndPollsThrowOnceAnEndingSignalCame) {
    // raise returns after the handler has run, so the signal is already noted at the first poll.
    // Throwing does not use it up: the idle that follows throws for the same signal.
    std::raise(SIGTERM);
    try {
        platform->pollKey();
        FAIL() << "pollKey went on after SIGTERM";
    } catch (const HostSignal& caught) {
        EXPECT_EQ(caught.signal, SIGTERM);
    }
    try {
        platform->idle(5.0);
        FAIL() << "idle went on after SIGTERM";
    } catch (const HostSignal& caught) {
        EXPECT_EQ(caught.signal, SIGTERM);
    }
}

// One wait that sleeps: until the clock's reading moves on.
void sleepAHundredth(Machine& machine) {
    const float start = machine.clock.secondsSinceMidnight();
    // The reading equals start at first, so the condition holds only after the clock has moved on,
    // which makes the machine wait at least once.
    machine.waitForClock([start](float reading) { return reading != start; });
}

TEST_F(HostPlatformOnPty, TheScreenIsShownBeforeASleepAndBeforeAPoll) {
    Machine machine(*platform);
    Console& console = machine.console;
    console.placeCursor(2, 3);
    console.writeText("READY");
    sleepAHundredth(machine);
    // Throws away the output that showed READY, so what is found below was sent after this point.
    screen->takeOutput();
    console.placeCursor(2, 3);
    // STEADY differs from "READY " in each of its six columns, and GO from ST in both of its own.
    // The whole word is therefore sent in one piece even if unchanged cells are left out, and find
    // can look for it.
    console.writeText("STEADY");
    // The console changed after it was last shown: the sleep shows it first.
    sleepAHundredth(machine);
    EXPECT_NE(screen->takeOutput().find("STEADY"), std::string::npos);
    console.placeCursor(2, 3);
    console.writeText("GO");
    machine.pollKey();
    EXPECT_NE(screen->takeOutput().find("GO"), std::string::npos);
}

TEST_F(HostPlatformOnPty, LocalTimeIsTheTimeOfDay) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    LocalTime read = platform->localTime();
    // tm_year counts from 1900 and tm_mon from 0, while LocalTime holds the full year and months
    // from 1.
    EXPECT_EQ(read.year, local.tm_year + 1900);
    EXPECT_EQ(read.month, local.tm_mon + 1);
    EXPECT_EQ(read.day, local.tm_mday);
    int seconds = read.hour * 3600 + read.minute * 60 + read.second;
    int expected = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    // The two clocks are read one after the other, so a second may turn between them.
    EXPECT_LE(std::abs(seconds - expected), 2);
    EXPECT_GE(read.microsecond, 0);
    EXPECT_LT(read.microsecond, 1000000);
}

}  // namespace
}  // namespace vortel
