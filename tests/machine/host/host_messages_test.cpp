// What standard error says at the end of a run: the report again, then the
// file and the directory it concerns, and where an installed copy is.
#include "machine/host/host_messages.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "machine/sim/sim_platform.h"

namespace vortel {
namespace {

namespace fs = std::filesystem;

// It ends in a newline, so the text that farewellText adds begins on a line of its own. The cases
// below expect it back unchanged, as REPORT + the added lines.
const std::string REPORT =
    "File not found in line 0 of module VORTEL   at address 1A2B:0042\n"
    "Hit any key to return to system\n";
const std::string INSTALLED = "/usr/share/games/vortel/VORTEL.DAT";
// The third field is true for a file that is not there. A note with it set can bring the extra
// line about an installed copy; the short file below has it false and gets no such line even
// though INSTALLED is passed.
const FileNote DATA_MISSING{"VORTEL.DAT", "File not found", true};

// What the system said follows the note of the file it concerns; a remark
// about a file no note names comes after the notes, once.
TEST(FarewellText, AddsWhatTheSystemSaidAndTheRemarks) {
    HostFileNotes host;
    // Four host entries, of which two come out. The failure of VORTEL.DAT goes in brackets after
    // its note's directory. The failure of VORTEL.TOP is dropped because no note names that file,
    // and the remark about VORTEL.DAT is dropped because a note does. The remark about VORTEL.TOP
    // gets a line of its own, which ends in the directory too.
    host.failures["VORTEL.DAT"] = "a directory, not a file";
    host.failures["VORTEL.TOP"] = "Read-only file system";
    host.remarks["VORTEL.TOP"] = "could not be read (Permission denied)";
    host.remarks["VORTEL.DAT"] = "could not be read (Is a directory)";
    EXPECT_EQ(
        farewellText(REPORT, {{"VORTEL.DAT", "Path/File access error", false}}, "/g", "", host),
        REPORT +
            "vortel: VORTEL.DAT: Path/File access error in /g (a directory, not a file)\n"
            "vortel: VORTEL.TOP: could not be read (Permission denied) in /g\n");
}

TEST(FarewellText, NamesTheFileAndTheDirectoryAndTheInstalledCopy) {
    const struct {
        const char* what;
        std::string report;
        std::vector<FileNote> notes;
        std::string directory;
        std::string installed;
        std::string text;
    } cases[] = {
        {"a missing data file, installed",
         REPORT,
         {DATA_MISSING},
         "/home/ann/games",
         INSTALLED,
         REPORT +
             "vortel: VORTEL.DAT: File not found in /home/ann/games\n"
             "vortel: a copy of VORTEL.DAT is installed as " +
             INSTALLED + "\n"},
        {"a missing data file, none installed",
         REPORT,
         {DATA_MISSING},
         "/home/ann/games",
         "",
         REPORT + "vortel: VORTEL.DAT: File not found in /home/ann/games\n"},
        {"a data file that is there but short: no copy to point to",
         "R\n",
         {{"VORTEL.DAT", "Input past end of file", false}},
         "/tmp/a b",
         INSTALLED,
         "R\nvortel: VORTEL.DAT: Input past end of file in /tmp/a b\n"},
        {"the record file: the installed copy is not its own",
         "R\n",
         {{"VORTEL.TOP", "File not found", true}},
         "/srv",
         INSTALLED,
         "R\nvortel: VORTEL.TOP: File not found in /srv\n"},
        {"a note without a report",
         "",
         {{"VORTEL.DAT", "File corrupt", false}},
         "/g",
         INSTALLED,
         "vortel: VORTEL.DAT: File corrupt in /g\n"},
        {"no directory known",
         "",
         {DATA_MISSING},
         "",
         "",
         "vortel: VORTEL.DAT: File not found in the current directory\n"},
        {"control characters of a directory's name",
         "",
         {DATA_MISSING},
         "/x\n\x1b[2Jy",
         "",
         "vortel: VORTEL.DAT: File not found in /x??[2Jy\n"},
        {"nothing to say", "", {}, "/home/ann", INSTALLED, ""},
        {"a report about no file", REPORT, {}, "/home/ann", INSTALLED, REPORT},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(farewellText(c.report, c.notes, c.directory, c.installed), c.text) << c.what;
    }
}

class HostMessages : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so it needs a modifiable string, and
        // pattern holds the real path afterwards.
        std::string pattern = (fs::temp_directory_path() / "vortel-messages-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // The temporary directory may be reached through a symbolic link, while the current
        // directory is reported with links resolved. Without canonical the comparison with
        // dir.string() could fail.
        dir = fs::canonical(pattern);
        before = fs::current_path();
    }
    void TearDown() override {
        // Go back first: otherwise the process would stand in a directory that has been removed,
        // and later tests would start from there.
        fs::current_path(before);
        fs::remove_all(dir);
    }
    fs::path dir;
    fs::path before;
};

TEST(ProgramMessage, EveryLineBeginsWithTheProgramsName) {
    EXPECT_STREQ(programName(), "vortel");
    EXPECT_EQ(programMessage("unexpected failure"), "vortel: unexpected failure\n");
    // The name is state of the whole process. Both texts are taken while it is changed and the
    // name is put back before they are checked, so later tests see "vortel" again.
    setProgramName("vortel-window");
    const std::string named = programMessage("no display");
    const std::string farewell = farewellText("", {DATA_MISSING}, "/tmp", "");
    setProgramName("vortel");
    EXPECT_EQ(named, "vortel-window: no display\n");
    EXPECT_EQ(farewell, "vortel-window: VORTEL.DAT: File not found in /tmp\n");
}

TEST_F(HostMessages, OnlyAFileThatIsThereIsAnInstalledCopy) {
    const std::string file = (dir / "VORTEL.DAT").string();
    // The unnamed stream closes at the end of this statement, so the file is complete before
    // existingFile looks for it.
    std::ofstream(file) << "maze";
    EXPECT_EQ(existingFile(file), file);
    EXPECT_EQ(existingFile(dir.string()), "") << "a directory";
    EXPECT_EQ(existingFile((dir / "none").string()), "");
    EXPECT_EQ(existingFile(""), "");
}

TEST_F(HostMessages, TheRunsFarewellNamesTheCurrentDirectory) {
    SimPlatform sim;
    Machine machine(sim);
    machine.leaveFileNote({"VORTEL.DAT", "File corrupt", false});
    // The directory changes after the note was left, and the text still names the new one: it is
    // looked up when the farewell is made, not stored with the note.
    fs::current_path(dir);
    EXPECT_EQ(farewellText(machine, {}),
              "vortel: VORTEL.DAT: File corrupt in " + dir.string() + "\n");
}

}  // namespace
}  // namespace vortel
