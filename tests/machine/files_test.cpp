// Numbered files: the field, number and line rules over exact bytes, the
// errors of wrong numbers and modes, and writing through the simulated disk.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "machine/machine.h"
#include "machine/sim/sim_platform.h"

namespace vortel {
namespace {

using namespace std::string_literals;

// Each table case builds its own simulated disk, so this one name can hold different bytes in each
// without clashes.
constexpr const char* NAME = "F";

// One read and what it must give: a text, a number, or an error.
struct Read {
    // A kind other than 'F' or 'I' reaches the default branch of the test loop and reads a line.
    char kind;  // 'F' field, 'I' number, 'L' line
    // Numbers are held here as decimal text too, so one string comparison serves all three kinds.
    // It is not compared when an error is expected.
    std::string text;
    // When set, the read must raise exactly this code. When empty, the read must raise nothing.
    std::optional<ErrorCode> error = std::nullopt;
};

Read field(std::string text) {
    return {'F', std::move(text)};
}
// Formats the value the same way as the test loop formats what readIntField returns, so -16 is
// compared as "-16" on both sides.
Read number(int value) {
    return {'I', std::to_string(value)};
}
Read line(std::string text) {
    return {'L', std::move(text)};
}
// The text stays empty because the loop checks only the code for a read that must fail.
Read fails(char kind, ErrorCode error) {
    return {kind, "", error};
}

constexpr ErrorCode PAST_END = ErrorCode::InputPastEndOfFile;
constexpr ErrorCode OVERFLOW = ErrorCode::Overflow;

// One file content with the reads made on it, all through a single open.
struct ReadCase {
    const char* what;
    // A std::string, so that bytes 0 can be part of the content. Such a literal needs the s
    // suffix, since conversion from a plain literal stops at the first 0.
    std::string bytes;
    // Done in order, each starting where the one before stopped. This is how a case shows which
    // separators a read has consumed: in "abc\r\nline two" the field takes both CR and LF, so the
    // line read starts at "line two".
    std::vector<Read> reads;
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<ReadCase>& readCases() {
    // In "a,,\r\n,b" the fields are "a", one empty field ended by the second comma, one ended by
    // the CR LF, one ended by the next comma, then "b". Blanks before the end of the file are no
    // empty field: "x,   " gives "x" and then fails. A bare LF and the CR behind it do not end an
    // unquoted field but are missing from its text, so "ab\n\rcd" gives "abcd", while a line read
    // keeps them. Rounding comes before the range check: -32768.5 goes to the even -32768 and
    // fits, 32767.5 goes to 32768 and overflows.
    static const std::vector<ReadCase> cases = {
        // Text fields.
        {"blanks around a plain field",
         "  abc  ,x",
         {field("abc"), field("x"), fails('F', PAST_END)}},
        {"comma inside quotes", "\"a,b\",c", {field("a,b"), field("c")}},
        {"quoted field keeps leading blanks and line ends",
         "\"  a\r\nb\"  \r\nnext",
         {field("  a\r\nb"), line("next")}},
        {"byte after a closing quote is left",
         "\"ab\"cd,e",
         {field("ab"), field("cd"), field("e")}},
        {"quote without its end runs to the end", "\"abc", {field("abc"), fails('F', PAST_END)}},
        {"tabs in front, blanks at the end",
         "\t\tab c \t  \r\n",
         {field("ab c \t"), fails('F', PAST_END)}},
        {"a bare LF and a CR behind it stay in the field",
         "ab\n\rcd,ef\ngh\r\nx",
         {field("abcd"), field("efgh"), field("x")}},
        {"empty fields", "a,,\r\n,b", {field("a"), field(""), field(""), field(""), field("b")}},
        {"field ends at CR and takes its LF", "abc\r\nline two", {field("abc"), line("line two")}},
        {"CR without LF ends a field", "a\rb", {field("a"), field("b")}},
        {"only blanks left", "x,   ", {field("x"), fails('F', PAST_END)}},
        {"bytes 0 are dropped", "a\0b,\0c\0"s, {field("ab"), field("c"), fails('F', PAST_END)}},
        {"byte 26 ends the file",
         "ab\x1A,cd",
         {field("ab"), fails('F', PAST_END), fails('L', PAST_END)}},

        // Numbers.
        {"number with blanks and a line end", " 1234 \r\nrest", {number(1234), line("rest")}},
        {"halves to even",
         "12.5,13.5,2.5,-2.5,0.5,-0.5,1.51,.5,7.49",
         {number(12), number(14), number(2), number(-2), number(0), number(0), number(2), number(0),
          number(7)}},
        {"no number at the start reads 0",
         "abc,-,x7,\t5",
         {number(0), number(0), number(0), number(0)}},
        {"a number ends at a blank", "7 8,+9", {number(7), number(8), number(9)}},
        {"trailing text after the digits", "12abc,3", {number(12), number(3)}},
        {"hexadecimal and octal",
         "&H7FFF,&hff,&O17,&o777,-&H10,&H",
         {number(32767), number(255), number(15), number(511), number(-16), number(0)}},
        {"edges of 16 bits",
         "-32768,32767,-32768.5,32766.5",
         {number(-32768), number(32767), number(-32768), number(32766)}},
        {"too large", "40000", {fails('I', OVERFLOW)}},
        {"too small", "-32769", {fails('I', OVERFLOW)}},
        {"a half rounds up past the top", "32767.5", {fails('I', OVERFLOW)}},
        {"hexadecimal past the top", "&H8000", {fails('I', OVERFLOW)}},
        {"many digits", "123456789012345678901234567890", {fails('I', OVERFLOW)}},
        {"number past the end", "5,   ", {number(5), fails('I', PAST_END)}},
        {"CR alone after a number", "5\r6", {number(5), number(6)}},

        // Whole lines.
        {"blanks, commas and quotes stay",
         " a, \"b\" ,c \r\nd",
         {line(" a, \"b\" ,c "), line("d"), fails('L', PAST_END)}},
        {"bare LF keeps the line going",
         "one\ntwo\nthree\r\nfour",
         {line("one\ntwo\nthree"), line("four")}},
        {"CR behind a bare LF stays in the line", "a\n\rb\r\nc", {line("a\n\rb"), line("c")}},
        {"empty lines", "\r\n\r\n", {line(""), line(""), fails('L', PAST_END)}},
        {"CR alone ends a line", "a\rb", {line("a"), line("b")}},
        {"last line without an end", "x\r\ny", {line("x"), line("y"), fails('L', PAST_END)}},
        // Bytes 0 count as absent: a file that holds nothing else is at its end.
        {"bytes 0 dropped from a line", "x\0y\r\n\0"s, {line("xy"), fails('L', PAST_END)}},

        // An empty file gives nothing to any read.
        {"empty file, field", "", {fails('F', PAST_END)}},
        {"empty file, number", "", {fails('I', PAST_END)}},
        {"empty file, line", "", {fails('L', PAST_END)}},
        {"byte 26 first",
         "\x1A"
         "abc",
         {fails('L', PAST_END)}},
    };
    return cases;
}

// Makes control and non-ASCII bytes visible in failure messages: "a\r\n" becomes "a<0D><0A>".
std::string printable(const std::string& text) {
    std::string out;
    // Unsigned, because a byte above 127 held in a signed char would reach the hex format as a
    // negative int and print as eight digits instead of two.
    for (unsigned char c : text) {
        if (c < 32 || c > 126) {
            // Four characters and the terminator are needed, as in "<0D>".
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02X>", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

TEST(FileReads, FieldsNumbersAndLinesFollowTheirRules) {
    for (const ReadCase& c : readCases()) {
        SCOPED_TRACE(c.what);
        // A fresh disk and machine for each case, so no open number or content carries over to the
        // next.
        SimPlatform sim;
        // The bytes must be in place before the open, because the content is taken at that moment.
        sim.files[NAME] = c.bytes;
        Machine machine(sim);
        FileTable& files = machine.files;
        files.openFile(NAME, 1, FileMode::Read);
        // The loop goes on after a read that fails. The byte 26 case depends on this: its field
        // read past the end is followed by a line read that must fail as well.
        for (std::size_t i = 0; i < c.reads.size(); ++i) {
            const Read& read = c.reads[i];
            SCOPED_TRACE("read " + std::to_string(i + 1));
            // Declared inside the loop, so an error from an earlier read cannot count for this
            // one.
            std::optional<ErrorCode> raised;
            std::string got;
            // Only RuntimeError is turned into a code. Another exception type would leave the loop
            // and fail the test.
            try {
                switch (read.kind) {
                    case 'F':
                        got = files.readField(1);
                        break;
                    case 'I':
                        got = std::to_string(files.readIntField(1));
                        break;
                    default:
                        got = files.readLine(1);
                        break;
                }
            } catch (const RuntimeError& error) {
                raised = error.code();
            }
            if (read.error) {
                // If nothing was raised, the message shows what the read returned instead.
                EXPECT_EQ(raised, read.error) << "got " << printable(got);
            } else {
                // The message is evaluated only when the expectation fails, that is when raised
                // holds a code, so the dereference never meets an empty optional.
                EXPECT_FALSE(raised) << "error " << static_cast<int>(*raised);
                EXPECT_EQ(printable(got), printable(read.text));
            }
        }
    }
}

TEST(FileReads, TheContentIsTakenWhenTheFileIsOpened) {
    SimPlatform sim;
    sim.files[NAME] = "first\r\n";
    Machine machine(sim);
    machine.files.openFile(NAME, 1, FileMode::Read);
    // The disk changes between the open and the first read, yet the read must still give the old
    // bytes.
    sim.files[NAME] = "changed\r\n";
    EXPECT_EQ(machine.files.readLine(1), "first");
}

// Turns a step into a value to compare: the code of the RuntimeError it raises, or nullopt when it
// finishes normally. It lets one test check several failures in a row without stopping at the
// first.
std::optional<ErrorCode> errorOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const RuntimeError& error) {
        return error.code();
    }
    return std::nullopt;
}

// The code and the file named by the error a step raises.
std::optional<std::pair<ErrorCode, std::string>> failureOf(const std::function<void()>& step) {
    // Works as errorOf does but keeps the file name as well, which is an empty string when the
    // error concerns no file.
    try {
        step();
    } catch (const RuntimeError& error) {
        return std::pair{error.code(), error.fileName()};
    }
    return std::nullopt;
}

// The framework builds a new fixture object for each test, so changes to the disk or the open
// numbers do not reach the next one.
class FileErrors : public ::testing::Test {
  protected:
    SimPlatform sim;
    // Members are initialised in the order they are declared: the machine needs the finished sim,
    // and the files reference below needs the finished machine. Keep this order.
    Machine machine{sim};
    FileTable& files = machine.files;
    void SetUp() override {
        // Two fields on one line, so a test can tell a read from the beginning ("a") from one that
        // continues ("b").
        sim.files["IN"] = "a,b\r\n";
        // Known old content, which shows whether a failed open for writing has touched the file.
        sim.files["OUT"] = "old";
    }
};

TEST_F(FileErrors, NumbersOutsideOneTo255AreBad) {
    // 0 and 256 are the direct neighbours of the valid range.
    for (int number : {0, -1, 256, 1000}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(errorOf([&] { files.openFile("IN", number, FileMode::Read); }),
                  ErrorCode::BadFileNameOrNumber);
        EXPECT_EQ(errorOf([&] { files.readLine(number); }), ErrorCode::BadFileNameOrNumber);
        EXPECT_EQ(errorOf([&] { files.fileWriteText(number, "x"); }),
                  ErrorCode::BadFileNameOrNumber);
        // Closing is the exception: a number outside the range is ignored without an error.
        EXPECT_EQ(errorOf([&] { files.closeFile(number); }), std::nullopt);
    }
    // Both ends of the range are accepted, and the same file may be open for reading under two
    // numbers at once.
    EXPECT_EQ(errorOf([&] { files.openFile("IN", 1, FileMode::Read); }), std::nullopt);
    EXPECT_EQ(errorOf([&] { files.openFile("IN", 255, FileMode::Read); }), std::nullopt);
}

TEST_F(FileErrors, ANumberNotOpenIsBadAndClosingItDoesNothing) {
    EXPECT_EQ(errorOf([&] { files.readField(3); }), ErrorCode::BadFileNameOrNumber);
    EXPECT_EQ(errorOf([&] { files.readIntField(3); }), ErrorCode::BadFileNameOrNumber);
    EXPECT_EQ(errorOf([&] { files.readLine(3); }), ErrorCode::BadFileNameOrNumber);
    EXPECT_EQ(errorOf([&] { files.fileEndLine(3); }), ErrorCode::BadFileNameOrNumber);
    EXPECT_EQ(errorOf([&] { files.closeFile(3); }), std::nullopt);
    EXPECT_EQ(errorOf([&] { files.closeAllFiles(); }), std::nullopt);
    // Still just the two files from SetUp: none of these calls has created one.
    EXPECT_EQ(sim.files.size(), 2U);
}

TEST_F(FileErrors, ANumberAlreadyOpenCannotBeOpenedAgainUntilClosed) {
    files.openFile("IN", 1, FileMode::Read);
    EXPECT_EQ(errorOf([&] { files.openFile("IN", 1, FileMode::Read); }),
              ErrorCode::FileAlreadyOpen);
    // The number alone decides: another file and another mode are refused just the same.
    EXPECT_EQ(errorOf([&] { files.openFile("OUT", 1, FileMode::Write); }),
              ErrorCode::FileAlreadyOpen);
    EXPECT_EQ(files.readField(1), "a") << "the open file is untouched";
    files.closeFile(1);
    EXPECT_EQ(errorOf([&] { files.openFile("IN", 1, FileMode::Read); }), std::nullopt);
    EXPECT_EQ(files.readField(1), "a") << "a new open starts at the beginning";
}

TEST_F(FileErrors, ReadingAWriteFileOrWritingAReadFileIsTheWrongMode) {
    files.openFile("IN", 1, FileMode::Read);
    files.openFile("OUT", 2, FileMode::Write);
    EXPECT_EQ(errorOf([&] { files.readField(2); }), ErrorCode::BadFileMode);
    EXPECT_EQ(errorOf([&] { files.readIntField(2); }), ErrorCode::BadFileMode);
    EXPECT_EQ(errorOf([&] { files.readLine(2); }), ErrorCode::BadFileMode);
    EXPECT_EQ(errorOf([&] { files.fileWriteText(1, "x"); }), ErrorCode::BadFileMode);
    EXPECT_EQ(errorOf([&] { files.fileWriteNumber(1, 5); }), ErrorCode::BadFileMode);
    EXPECT_EQ(errorOf([&] { files.fileEndLine(1); }), ErrorCode::BadFileMode);
}

TEST_F(FileErrors, OpenFailuresCarryTheMachinesCode) {
    EXPECT_EQ(errorOf([&] { files.openFile("MISSING", 1, FileMode::Read); }),
              ErrorCode::FileNotFound);
    // The failure set here is used up by one open, which is why the last open of IN in this test
    // succeeds.
    sim.failOpen("IN", ErrorCode::PathNotFound);
    EXPECT_EQ(errorOf([&] { files.openFile("IN", 1, FileMode::Read); }), ErrorCode::PathNotFound);
    sim.failOpen("OUT", ErrorCode::PermissionDenied);
    EXPECT_EQ(errorOf([&] { files.openFile("OUT", 1, FileMode::Write); }),
              ErrorCode::PermissionDenied);
    EXPECT_EQ(sim.files["OUT"], "old");
    // A failed open leaves the number free.
    EXPECT_EQ(errorOf([&] { files.openFile("IN", 1, FileMode::Read); }), std::nullopt);
}

TEST_F(FileErrors, EveryReadPastTheEndFailsAgain) {
    sim.files["ONE"] = "x";
    files.openFile("ONE", 1, FileMode::Read);
    EXPECT_EQ(files.readLine(1), "x");
    // The mixed reads are repeated to show that a failed read of one kind does not clear the end
    // state for another.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(errorOf([&] { files.readField(1); }), ErrorCode::InputPastEndOfFile);
        EXPECT_EQ(errorOf([&] { files.readIntField(1); }), ErrorCode::InputPastEndOfFile);
        EXPECT_EQ(errorOf([&] { files.readLine(1); }), ErrorCode::InputPastEndOfFile);
    }
}

TEST_F(FileErrors, AnErrorOfAFileNamesIt) {
    sim.files["SHORT"] = "40000";
    sim.failOpen("LOCKED", ErrorCode::PermissionDenied);
    // With 0 bytes allowed the open still succeeds, and the first byte written fails.
    sim.failWritesAfter("FULL", 0, ErrorCode::DiskFull);
    files.openFile("SHORT", 1, FileMode::Read);
    files.openFile("OUT", 2, FileMode::Write);
    files.openFile("FULL", 3, FileMode::Write);
    using Failure = std::pair<ErrorCode, std::string>;
    // The steps run in this order on the same open files. The overflow step consumes "40000"
    // although it fails, so the line read after it finds the end. Run the other way round, the
    // line read would return "40000" and raise nothing. For a failing open the name is the one
    // passed in: "already open" reports IN, not SHORT, which holds number 1.
    const struct {
        const char* what;
        std::function<void()> step;
        Failure failure;
    } cases[] = {
        {"missing",
         [&] { files.openFile("MISSING", 9, FileMode::Read); },
         {ErrorCode::FileNotFound, "MISSING"}},
        {"refused",
         [&] { files.openFile("LOCKED", 9, FileMode::Write); },
         {ErrorCode::PermissionDenied, "LOCKED"}},
        {"bad number",
         [&] { files.openFile("IN", 0, FileMode::Read); },
         {ErrorCode::BadFileNameOrNumber, "IN"}},
        {"already open",
         [&] { files.openFile("IN", 1, FileMode::Read); },
         {ErrorCode::FileAlreadyOpen, "IN"}},
        {"overflow", [&] { files.readIntField(1); }, {ErrorCode::Overflow, "SHORT"}},
        {"past the end", [&] { files.readLine(1); }, {ErrorCode::InputPastEndOfFile, "SHORT"}},
        {"wrong mode", [&] { files.readField(2); }, {ErrorCode::BadFileMode, "OUT"}},
        {"short write", [&] { files.fileWriteText(3, "x"); }, {ErrorCode::DiskFull, "FULL"}},
        // No file behind the number: the error concerns none.
        {"not open", [&] { files.readLine(7); }, {ErrorCode::BadFileNameOrNumber, ""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failureOf(c.step), std::optional<Failure>(c.failure)) << c.what;
    }
}

class FileWrites : public ::testing::Test {
  protected:
    SimPlatform sim;
    Machine machine{sim};
    FileTable& files = machine.files;
};

TEST_F(FileWrites, TextNumbersAndLineEndsReplaceTheFileWhenClosed) {
    sim.files["OUT"] = "an old record\r\n";
    files.openFile("OUT", 4, FileMode::Write);
    files.fileWriteText(4, "07-03-1991,09:05:07,");
    // A number that is not negative gets a blank in place of the sign, and each number is followed
    // by a blank: 1234 is written as " 1234 ".
    files.fileWriteNumber(4, 1234);
    files.fileEndLine(4);
    files.fileWriteNumber(4, -5);
    files.fileWriteNumber(4, 0);
    files.fileWriteNumber(4, -32768);
    EXPECT_EQ(sim.files["OUT"], "an old record\r\n") << "nothing replaces it before the close";
    files.closeFile(4);
    // The second line joins "-5 ", " 0 " and "-32768 ", hence the two blanks after -5.
    EXPECT_EQ(sim.files["OUT"], "07-03-1991,09:05:07, 1234 \r\n-5  0 -32768 ");
}

TEST_F(FileWrites, AWrittenFileReadsBack) {
    files.openFile("OUT", 1, FileMode::Write);
    files.fileWriteText(1, "12-22-2026,12:00:01,");
    files.fileWriteNumber(1, -77);
    files.fileEndLine(1);
    files.closeFile(1);
    files.openFile("OUT", 1, FileMode::Read);
    EXPECT_EQ(files.readField(1), "12-22-2026");
    EXPECT_EQ(files.readField(1), "12:00:01");
    // This read skips nothing but takes the blank and the CR LF behind -77, so no empty line is
    // left for the next read.
    EXPECT_EQ(files.readIntField(1), -77);
    EXPECT_EQ(errorOf([&] { files.readLine(1); }), ErrorCode::InputPastEndOfFile);
}

TEST_F(FileWrites, AFileNeverWrittenIsLeftEmpty) {
    sim.files["OLD"] = "something";
    files.openFile("OLD", 1, FileMode::Write);
    files.openFile("NEW", 2, FileMode::Write);
    files.closeFile(1);
    files.closeFile(2);
    EXPECT_EQ(sim.files["OLD"], "");
    // The count must come first and stop the test on failure. Indexing a map adds an empty entry
    // for a name it lacks, so the last check would otherwise pass without a file.
    ASSERT_EQ(sim.files.count("NEW"), 1U);
    EXPECT_EQ(sim.files["NEW"], "");
}

TEST_F(FileWrites, AShortWriteIsDiskFullAndKeepsTheOldFile) {
    sim.files["OUT"] = "old";
    // "abc" uses 3 of the 4 bytes. " 1234 " would bring the total to 9, so that write fails.
    sim.failWritesAfter("OUT", 4, ErrorCode::DiskFull);
    files.openFile("OUT", 1, FileMode::Write);
    EXPECT_EQ(errorOf([&] { files.fileWriteText(1, "abc"); }), std::nullopt);
    EXPECT_EQ(errorOf([&] { files.fileWriteNumber(1, 1234); }), ErrorCode::DiskFull);
    // The failure lasts: later writes to the same number fail too, until it is closed.
    EXPECT_EQ(errorOf([&] { files.fileEndLine(1); }), ErrorCode::DiskFull);
    EXPECT_EQ(errorOf([&] { files.closeFile(1); }), std::nullopt) << "already reported";
    EXPECT_EQ(sim.files["OUT"], "old");
    // The number is free again.
    EXPECT_EQ(errorOf([&] { files.openFile("OUT", 1, FileMode::Read); }), std::nullopt);
}

TEST_F(FileWrites, AFailedWriteOfANewFileCreatesNothing) {
    sim.failWritesAfter("NEW", 0, ErrorCode::DiskFull);
    files.openFile("NEW", 1, FileMode::Write);
    EXPECT_EQ(errorOf([&] { files.fileWriteText(1, "x"); }), ErrorCode::DiskFull);
    // Called without errorOf, so an error raised here for the write already reported would fail
    // the test.
    files.closeAllFiles();
    EXPECT_EQ(sim.files.count("NEW"), 0U);
}

TEST_F(FileWrites, CloseAllFilesClosesEveryNumber) {
    sim.files["IN"] = "x";
    files.openFile("A", 1, FileMode::Write);
    files.openFile("B", 200, FileMode::Write);
    files.openFile("IN", 255, FileMode::Read);
    files.fileWriteText(1, "one");
    files.fileWriteText(200, "two");
    files.closeAllFiles();
    EXPECT_EQ(sim.files["A"], "one");
    EXPECT_EQ(sim.files["B"], "two");
    // Opening succeeds only on a number that is free, so this proves that write and read files
    // alike were released.
    for (int number : {1, 200, 255}) {
        EXPECT_EQ(errorOf([&] { files.openFile("IN", number, FileMode::Read); }), std::nullopt)
            << number;
    }
}

// A disk whose writers for one name refuse to commit.
class CommitRefusingPlatform : public SimPlatform {
  public:
    WriteResult createFile(const std::string& name) override {
        if (name != "BAD") {
            return SimPlatform::createFile(name);
        }
        // Accepts all text and fails only at the commit, so the error first shows when the file is
        // closed.
        struct Refusing : FileWriter {
            std::optional<ErrorCode> write(std::string_view) override { return std::nullopt; }
            std::optional<ErrorCode> commit() override { return ErrorCode::PermissionDenied; }
        };
        // The second member is empty, so the open itself succeeds. The writer is handed over in a
        // unique_ptr.
        return {std::make_unique<Refusing>(), std::nullopt};
    }
};

TEST(FileCommit, AFailedCommitIsRaisedOnceAndTheOtherFilesStillClose) {
    CommitRefusingPlatform sim;
    Machine machine(sim);
    FileTable& files = machine.files;
    files.openFile("BAD", 1, FileMode::Write);
    // GOOD is opened after BAD and under a higher number, so closing in that order must go on past
    // the failed commit to keep its text.
    files.openFile("GOOD", 2, FileMode::Write);
    files.fileWriteText(1, "lost");
    files.fileWriteText(2, "kept");
    EXPECT_EQ(failureOf([&] { files.closeAllFiles(); }),
              std::pair(ErrorCode::PermissionDenied, std::string("BAD")));
    EXPECT_EQ(sim.files["GOOD"], "kept");
    EXPECT_EQ(sim.files.count("BAD"), 0U);
    // Nothing is raised now: the failed commit has released its number and is not tried again.
    EXPECT_EQ(errorOf([&] { files.closeAllFiles(); }), std::nullopt);

    // The same rule for closing a single file: the error is raised, yet number 3 is free for the
    // next open.
    files.openFile("BAD", 3, FileMode::Write);
    EXPECT_EQ(errorOf([&] { files.closeFile(3); }), ErrorCode::PermissionDenied);
    EXPECT_EQ(errorOf([&] { files.openFile("GOOD", 3, FileMode::Write); }), std::nullopt);
}

}  // namespace
}  // namespace vortel
