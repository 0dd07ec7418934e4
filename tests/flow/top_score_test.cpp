#include "flow/top_score.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "support/sim_game.h"

namespace vortel {
namespace {

using test::SimGame;

constexpr const char* TOP = "VORTEL.TOP";

struct ReadCase {
    const char* name;
    std::optional<std::string> file;  // nullopt: no file at all
    std::int16_t expected;            // topScore starts at 77
};

// Printed as its name, in the list of tests and in a failure's report.
void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

class ReadTopScore : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadTopScore, KeepsTheOldScoreUnlessTheRecordReads) {
    const ReadCase& c = GetParam();
    SimGame g;
    if (c.file) {
        g.sim.files[TOP] = *c.file;
    }
    g.game.topScore = 77;
    readTopScore(g.game, g.machine);
    EXPECT_EQ(g.game.topScore, c.expected);
    // The trap is off again and file 1 is free: an untrapped read of a
    // missing file now fails, and file 1 can be opened anew.
    EXPECT_FALSE(g.machine.files.errorTrap());
    g.sim.files["OTHER"] = "x\r\n";
    EXPECT_NO_THROW(g.machine.files.openFile("OTHER", 1, FileMode::Read));
    EXPECT_THROW(g.machine.files.openFile("NOWHERE", 2, FileMode::Read), RuntimeError);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadTopScore,
    ::testing::Values(ReadCase{"Missing", std::nullopt, 77}, ReadCase{"Empty", "", 77},
                      ReadCase{"DateOnly", "07-03-1991\r\n", 77},
                      ReadCase{"DateAndTimeOnly", "07-03-1991,09:05:07\r\n", 77},
                      ReadCase{"Record", "07-03-1991,09:05:07, 1234 \r\n", 1234},
                      ReadCase{"Zero", "07-03-1991,09:05:07, 0 \r\n", 0},
                      ReadCase{"Negative", "01-01-2000,00:00:00,-5 \r\n", -5},
                      ReadCase{"NoLineEnd", "07-03-1991,09:05:07,321", 321},
                      ReadCase{"TooLargeForSixteenBits", "07-03-1991,09:05:07, 40000 \r\n", 77},
                      ReadCase{"LettersReadAsZero", "07-03-1991,09:05:07,abc\r\n", 0}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(ReadTopScore, UnreadableFileLeavesTheScore) {
    SimGame g;
    g.sim.files[TOP] = "07-03-1991,09:05:07, 1234 \r\n";
    g.sim.failOpen(TOP, ErrorCode::PermissionDenied);
    g.game.topScore = -3;
    readTopScore(g.game, g.machine);
    EXPECT_EQ(g.game.topScore, -3);
    EXPECT_FALSE(g.machine.files.errorTrap());
}

struct WriteCase {
    std::int16_t score;
    const char* bytes;
};

TEST(WriteTopScore, WritesDateTimeAndNumberItem) {
    const WriteCase cases[] = {
        {0, "07-03-1991,09:05:07, 0 \r\n"},          {-5, "07-03-1991,09:05:07,-5 \r\n"},
        {1234, "07-03-1991,09:05:07, 1234 \r\n"},    {32767, "07-03-1991,09:05:07, 32767 \r\n"},
        {-32768, "07-03-1991,09:05:07,-32768 \r\n"},
    };
    for (const WriteCase& c : cases) {
        SimGame g;
        g.sim.setStartTime(LocalTime{1991, 7, 3, 9, 5, 7, 0});
        g.sim.files[TOP] = "old record, much longer than the new one\r\n";
        g.game.topScore = c.score;
        writeTopScore(g.game, g.machine);
        EXPECT_EQ(g.sim.files[TOP], c.bytes) << c.score;
        // Read back by the next set-up.
        g.game.topScore = 99;
        readTopScore(g.game, g.machine);
        EXPECT_EQ(g.game.topScore, c.score);
    }
}

TEST(WriteTopScore, FailedWriteKeepsTheOldRecordAndIsNotTrapped) {
    SimGame g;
    const std::string old = "01-01-2000,00:00:00, 700 \r\n";
    g.sim.files[TOP] = old;
    g.sim.failWritesAfter(TOP, 12, ErrorCode::DiskFull);
    g.game.topScore = 900;
    try {
        writeTopScore(g.game, g.machine);
        ADD_FAILURE() << "the failed write was swallowed";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.code(), ErrorCode::DiskFull);
    }
    // The way out closes every file; the half-written record must not land then either.
    try {
        g.machine.files.closeAllFiles();
    } catch (const RuntimeError&) {
    }
    EXPECT_EQ(g.sim.files[TOP], old);
}

TEST(WriteTopScore, RefusedCreateIsNotTrapped) {
    SimGame g;
    g.sim.failCreate(TOP, ErrorCode::PermissionDenied);
    try {
        writeTopScore(g.game, g.machine);
        ADD_FAILURE() << "the refused create was swallowed";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.code(), ErrorCode::PermissionDenied);
    }
    EXPECT_EQ(g.sim.files.count(TOP), 0U);
}

// Another game in the same directory saved meanwhile: a record as high or
// higher than this game's stays; a lower one or a damaged file is replaced.
// The file is held against other games for the whole re-read and write.
TEST(WriteTopScore, KeepsAHigherRecordSavedMeanwhile) {
    const struct {
        const char* onFile;
        std::int16_t score;
        bool replaced;
    } cases[] = {
        {"01-01-2000,00:00:00, 15 \r\n", 10, false}, {"01-01-2000,00:00:00, 10 \r\n", 10, false},
        {"01-01-2000,00:00:00, 9 \r\n", 10, true},   {"01-01-2000,00:00:00,-20 \r\n", -5, true},
        {"01-01-2000,00:00:00\r\n", 10, true},
    };
    for (const auto& c : cases) {
        SimGame g;
        g.sim.files[TOP] = c.onFile;
        g.game.topScore = c.score;
        writeTopScore(g.game, g.machine);
        EXPECT_EQ(g.sim.files[TOP] != c.onFile, c.replaced) << c.onFile;
        EXPECT_EQ(g.sim.holdsTaken(), 1) << c.onFile;
        EXPECT_FALSE(g.sim.isHeld(TOP)) << "the hold outlived the save";
    }
}

}  // namespace
}  // namespace vortel
