#include "machine/host/host_files.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace vortel {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty directory of its own, so that a test can compare the full list of
// entries and notice a leftover temporary.
class HostFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and the
        // same string then holds the real name.
        std::string pattern = (fs::temp_directory_path() / "vortel-files-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        // A read-only directory from a test would stop the clean-up.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        // Runs after the permissions are back, since removing entries needs write and search
        // rights on the directory.
        fs::remove_all(dir);
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    void put(const std::string& name, const std::string& bytes) const {
        // The unnamed stream closes at the end of the statement, so the bytes are in the file
        // before the next line of a test runs.
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string contentOf(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Lists names that start with a dot too, which is how the tests see temporaries. Sorting is
    // needed because directory_iterator promises no order.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // The superuser passes every permission check, so as root the check runs
    // in a child that has given its privileges up; elsewhere it runs here.
    // True when `check` held.
    template <typename Check>
    bool asUnprivileged(Check check) const {
        // Without root there are no privileges to drop, so the check runs in this process.
        if (geteuid() != 0) {
            return check();
        }
        // mkdtemp makes the directory with mode 0700, which would stop the child at the door once
        // it is another user.
        fs::permissions(dir, fs::perms::all);
        pid_t child = fork();
        if (child == 0) {
            constexpr uid_t NOBODY = 65534;
            // The order matters: groups and gid go first, because after setuid the process no
            // longer has the right to change them.
            bool dropped = setgroups(0, nullptr) == 0 && setgid(NOBODY) == 0 && setuid(NOBODY) == 0;
            // _exit ends the child without running the parent's exit handlers or the fixture's
            // TearDown, which would delete the directory under the parent. The result travels as
            // exit status 0 or 1, since a gtest failure recorded in the child would not reach the
            // parent.
            _exit(dropped && check() ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // A child killed by a signal has not exited normally, so it counts as a failed check.
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    fs::path dir;
};

TEST_F(HostFiles, ReadsEveryByteOfARegularFile) {
    // The length is given because the text holds a zero byte, at which a plain C string would end.
    // The 0x1A, the CR LF pair and 0xFF must also come through unchanged.
    std::string bytes("line\r\nzero \0 end \x1A after\xFF", 25);
    put("VORTEL.DAT", bytes);
    auto result = readHostFile(path("VORTEL.DAT"));
    EXPECT_FALSE(result.error.has_value());
    EXPECT_EQ(result.bytes, bytes);

    put("EMPTY", "");
    result = readHostFile(path("EMPTY"));
    EXPECT_FALSE(result.error.has_value());
    EXPECT_EQ(result.bytes, "");
}

TEST_F(HostFiles, ReadFailuresAndTheirErrors) {
    put("plain", "x");
    fs::create_directory(dir / "folder");
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    fs::create_symlink(dir / "plain", dir / "link");
    fs::create_symlink(dir / "gone", dir / "dangling");
    // The missing name decides between the two not-found codes: a missing last part gives
    // FileNotFound, while a missing or non-directory part before it gives PathNotFound. A dangling
    // link counts as a missing file, and a good link reads its target.
    const struct {
        std::string name;
        std::optional<ErrorCode> error;
    } cases[] = {
        {"missing", ErrorCode::FileNotFound},
        {"nowhere/VORTEL.DAT", ErrorCode::PathNotFound},
        {"plain/VORTEL.DAT", ErrorCode::PathNotFound},
        {"folder", ErrorCode::PathFileAccessError},
        // A pipe would block the open or the read: refused at once.
        {"pipe", ErrorCode::PathFileAccessError},
        {"dangling", ErrorCode::FileNotFound},
        {"link", std::nullopt},
    };
    for (const auto& c : cases) {
        auto result = readHostFile(path(c.name));
        EXPECT_EQ(result.error, c.error) << c.name;
        // A failed read hands back no bytes; the link is the one case here that succeeds and reads
        // the "x" of its target.
        EXPECT_EQ(result.bytes, c.error ? "" : "x") << c.name;
    }
}

TEST_F(HostFiles, AnUnreadableFileIsPermissionDenied) {
    put("locked", "secret");
    fs::permissions(path("locked"), fs::perms::none);
    // The path is reached through the child's copy of the fixture, and only the yes or no of the
    // comparison comes back.
    EXPECT_TRUE(asUnprivileged(
        [&] { return readHostFile(path("locked")).error == ErrorCode::PermissionDenied; }));
}

TEST_F(HostFiles, AFileOverTheSizeLimitIsRefused) {
    // Sparse, so the test writes next to nothing.
    int fd = open(path("huge").c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    // One byte over the limit is refused, while a file of exactly MAX_HOST_FILE_BYTES below is
    // read in full, which fixes the limit as inclusive.
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(MAX_HOST_FILE_BYTES) + 1), 0);
    close(fd);
    EXPECT_EQ(readHostFile(path("huge")).error, ErrorCode::PathFileAccessError);

    fd = open(path("limit").c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(MAX_HOST_FILE_BYTES)), 0);
    close(fd);
    auto result = readHostFile(path("limit"));
    EXPECT_FALSE(result.error.has_value());
    EXPECT_EQ(result.bytes.size(), MAX_HOST_FILE_BYTES);
}

TEST_F(HostFiles, ErrnoToGameErrors) {
    // These errno values map to one code whatever the path. ENOENT is kept out of the table
    // because its code depends on the path as well.
    const struct {
        int error;
        ErrorCode code;
    } cases[] = {
        {ENOTDIR, ErrorCode::PathNotFound},      {EACCES, ErrorCode::PermissionDenied},
        {EPERM, ErrorCode::PermissionDenied},    {EISDIR, ErrorCode::PathFileAccessError},
        {EMFILE, ErrorCode::TooManyFiles},       {ENFILE, ErrorCode::TooManyFiles},
        {EIO, ErrorCode::DiskMediaError},        {ENOSPC, ErrorCode::DiskFull},
        {EDQUOT, ErrorCode::DiskFull},           {EFBIG, ErrorCode::DiskFull},
        {ELOOP, ErrorCode::PathFileAccessError}, {EROFS, ErrorCode::PathFileAccessError},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hostFileError(c.error, path("VORTEL.TOP")), c.code) << "errno " << c.error;
    }
    // A missing file, or a missing directory on its way.
    EXPECT_EQ(hostFileError(ENOENT, path("VORTEL.TOP")), ErrorCode::FileNotFound);
    // A bare name has no directory part that could be missing, so it is the file that was not
    // found.
    EXPECT_EQ(hostFileError(ENOENT, "VORTEL.TOP"), ErrorCode::FileNotFound);
    EXPECT_EQ(hostFileError(ENOENT, path("nowhere/VORTEL.TOP")), ErrorCode::PathNotFound);
}

// Two writes append to one temporary, and a reader of the target sees the old record until commit,
// then the complete new one.
TEST_F(HostFiles, TheOldFileStaysUntilCommit) {
    put("VORTEL.TOP", "old record\r\n");
    auto created = createHostFile(path("VORTEL.TOP"));
    ASSERT_FALSE(created.error.has_value());
    ASSERT_NE(created.writer, nullptr);
    EXPECT_EQ(created.writer->write("new "), std::nullopt);
    EXPECT_EQ(created.writer->write("record\r\n"), std::nullopt);
    EXPECT_EQ(contentOf("VORTEL.TOP"), "old record\r\n");
    EXPECT_EQ(created.writer->commit(), std::nullopt);
    EXPECT_EQ(contentOf("VORTEL.TOP"), "new record\r\n");
    // The writer is gone before the listing, so this also shows that dropping it after a commit
    // leaves the record alone.
    created.writer.reset();
    EXPECT_EQ(entries(), std::vector<std::string>{"VORTEL.TOP"});
}

TEST_F(HostFiles, AWriterDroppedWithoutCommitLeavesNothing) {
    put("VORTEL.TOP", "old");
    {
        auto created = createHostFile(path("VORTEL.TOP"));
        ASSERT_NE(created.writer, nullptr);
        created.writer->write("half a rec");
        // Two entries are the untouched target and the temporary.
        EXPECT_EQ(entries().size(), 2U) << "the new bytes go to a file beside the target";
    }
    EXPECT_EQ(contentOf("VORTEL.TOP"), "old");
    EXPECT_EQ(entries(), std::vector<std::string>{"VORTEL.TOP"});
    {
        // A target that did not exist before must not appear either when its writer is dropped.
        auto created = createHostFile(path("NEW.TOP"));
        ASSERT_NE(created.writer, nullptr);
    }
    EXPECT_EQ(entries(), std::vector<std::string>{"VORTEL.TOP"});
}

TEST_F(HostFiles, ANewFileNeverWrittenIsEmptyAfterCommit) {
    auto created = createHostFile(path("VORTEL.TOP"));
    ASSERT_NE(created.writer, nullptr);
    // Commit without a write is valid and creates a file of zero bytes.
    EXPECT_EQ(created.writer->commit(), std::nullopt);
    EXPECT_TRUE(fs::exists(dir / "VORTEL.TOP"));
    EXPECT_EQ(contentOf("VORTEL.TOP"), "");
    // umask can be read only by setting it, so it is set to 0 and put back at once. With a mask of
    // 022 the expected mode is 0644, with 077 it is 0600.
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(static_cast<mode_t>(fs::status(dir / "VORTEL.TOP").permissions()), 0644 & ~mask);
}

TEST_F(HostFiles, ASuccessfulWriteRemovesTheRecordsTemporariesOverAMinuteOld) {
    put("VORTEL.TOP", "old");
    // A temporary's name is a dot, the record's name, another dot and six characters. The entry
    // with seven characters and the one without the leading dot therefore stay, however old they
    // are.
    const struct {
        const char* name;
        int ageSeconds;
        bool stays;
    } files[] = {
        {".VORTEL.TOP.a1B2c3", 3600, false},  // left by a kill long ago
        {".VORTEL.TOP.d4E5f6", 61 + 5, false},
        {".VORTEL.TOP.g7H8i9", 30, true},     // another game may still be writing it
        {".VORTEL.DAT.j1K2l3", 3600, true},   // not the record's
        {".VORTEL.TOP.m4N5o6p", 3600, true},  // not a temporary's name
        {"VORTEL.TOP.q7R8s9", 3600, true},
    };
    for (const auto& f : files) {
        put(f.name, "x");
        // Both access and modification time are moved back, since a freshly written file would
        // otherwise look seconds old.
        const timespec times[2] = {{time(nullptr) - f.ageSeconds, 0},
                                   {time(nullptr) - f.ageSeconds, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path(f.name).c_str(), times, 0), 0);
    }
    {
        // A write that never commits removes nothing.
        auto dropped = createHostFile(path("VORTEL.TOP"));
        ASSERT_TRUE(dropped.writer);
    }
    // The six planted files and the record are still there, seven in all, because the clean-up
    // belongs to a successful commit.
    EXPECT_EQ(entries().size(), std::size(files) + 1);
    auto result = createHostFile(path("VORTEL.TOP"));
    ASSERT_TRUE(result.writer);
    // write and commit return an optional error, so false is the good outcome here.
    ASSERT_FALSE(result.writer->write("new"));
    ASSERT_FALSE(result.writer->commit());
    // Four of the six planted files stay, which with the record makes five names.
    std::vector<std::string> expected = {"VORTEL.TOP"};
    for (const auto& f : files) {
        if (f.stays) {
            expected.push_back(f.name);
        }
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries(), expected);
    EXPECT_EQ(contentOf("VORTEL.TOP"), "new");
}

TEST_F(HostFiles, AReplacedFileKeepsItsMode) {
    put("VORTEL.TOP", "old");
    // 0600 differs from the 0644 that a new file may get, so a commit that took the default mode
    // would show up below under a usual umask.
    fs::permissions(path("VORTEL.TOP"), fs::perms::owner_read | fs::perms::owner_write);
    auto created = createHostFile(path("VORTEL.TOP"));
    ASSERT_NE(created.writer, nullptr);
    created.writer->write("new");
    ASSERT_EQ(created.writer->commit(), std::nullopt);
    EXPECT_EQ(fs::status(dir / "VORTEL.TOP").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
}

// The write must land in the file the link leads to. Renaming a temporary over the link itself
// would turn it into a plain file and leave the old record behind in saves.
TEST_F(HostFiles, ASymbolicLinkKeepsPointingAtTheNewContent) {
    fs::create_directory(dir / "saves");
    put("saves/record", "old");
    // A relative link, resolved from the link's own directory.
    fs::create_directory(dir / "game");
    fs::create_symlink("../saves/record", dir / "game" / "VORTEL.TOP");
    auto created = createHostFile(path("game/VORTEL.TOP"));
    ASSERT_FALSE(created.error.has_value());
    created.writer->write("new");
    ASSERT_EQ(created.writer->commit(), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(dir / "game" / "VORTEL.TOP"));
    EXPECT_EQ(contentOf("saves/record"), "new");
    EXPECT_EQ(contentOf("game/VORTEL.TOP"), "new");

    // A link to a file not there yet creates that file.
    fs::create_symlink(dir / "saves" / "fresh", dir / "FRESH.TOP");
    created = createHostFile(path("FRESH.TOP"));
    ASSERT_NE(created.writer, nullptr);
    created.writer->write("first");
    ASSERT_EQ(created.writer->commit(), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(dir / "FRESH.TOP"));
    EXPECT_EQ(contentOf("saves/fresh"), "first");
}

TEST_F(HostFiles, CreateFailuresAndTheirErrors) {
    fs::create_directory(dir / "folder");
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    // A link to itself makes the path lookup fail with ELOOP.
    fs::create_symlink("loop", dir / "loop");
    const struct {
        std::string name;
        ErrorCode error;
    } cases[] = {
        {"nowhere/VORTEL.TOP", ErrorCode::PathNotFound},
        {"folder", ErrorCode::PathFileAccessError},
        {"pipe", ErrorCode::PathFileAccessError},
        {"loop", ErrorCode::PathFileAccessError},
    };
    for (const auto& c : cases) {
        auto created = createHostFile(path(c.name));
        EXPECT_EQ(created.error, c.error) << c.name;
        EXPECT_EQ(created.writer, nullptr) << c.name;
    }
    // A refused create must leave the directory and the pipe as they were, not replace them.
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
}

TEST_F(HostFiles, AReadOnlyDirectoryIsPermissionDenied) {
    fs::create_directory(dir / "locked");
    // The owner bits apply when the test runs as an ordinary user, the others bits when root's
    // child runs as a different one. Both may enter and list the directory but not create a file
    // in it.
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
    EXPECT_TRUE(asUnprivileged([&] {
        auto created = createHostFile(path("locked/VORTEL.TOP"));
        return created.error == ErrorCode::PermissionDenied &&
               !fs::exists(dir / "locked/VORTEL.TOP");
    }));
    fs::permissions(dir / "locked", fs::perms::owner_all);
}

// A file-size limit makes the disk look full part-way through a write.
class FileSizeLimit {
  public:
    // The limit holds for the whole process, so an object of this type should live just around the
    // writes that are meant to fail.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        // SIGXFSZ would end the process by default. Ignored, it lets the write return EFBIG
        // instead.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        // Only the soft limit is lowered; an unprivileged process may raise that again up to the
        // hard limit, but could not restore a lowered hard limit.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The limit goes back before the signal handler, so no write can meet the low limit with
        // the default action in force.
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

  private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST_F(HostFiles, AFullDiskIsReportedAndLeavesTheOldFile) {
    put("VORTEL.TOP", "old record");
    {
        auto created = createHostFile(path("VORTEL.TOP"));
        ASSERT_NE(created.writer, nullptr);
        // The first write brings the file to 4 bytes, within the limit of 8. The second would
        // bring it to 10, so part of it may be stored before the error, and such a half record
        // must not be put in place.
        FileSizeLimit limit(8);
        EXPECT_EQ(created.writer->write("0123"), std::nullopt);
        EXPECT_EQ(created.writer->write("456789"), ErrorCode::DiskFull);
        // Once failed, the file stays failed and is never put in place.
        EXPECT_EQ(created.writer->write("x"), ErrorCode::DiskFull);
        EXPECT_EQ(created.writer->commit(), ErrorCode::DiskFull);
    }
    EXPECT_EQ(contentOf("VORTEL.TOP"), "old record");
    EXPECT_EQ(entries(), std::vector<std::string>{"VORTEL.TOP"});
}

// Another user's uid, for links and files planted in a shared directory.
constexpr uid_t OTHER_USER = 2002;

// In a directory others can write, another user plants VORTEL.TOP as a link
// to one of the player's files: the link is refused, and the player's file
// and the other files around it stay as they were.
TEST_F(HostFiles, ALinkAnotherUserPlantedIsNeverWrittenThrough) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "planting another user's link needs the superuser";
    }
    put("notes.txt", "the player's notes");
    // Named like a temporary of another file and made an hour old, so a clean-up that matched too
    // loosely in the link target's directory would take it.
    put(".important.txt.abc123", "the player's own");
    const timespec old[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path(".important.txt.abc123").c_str(), old, 0), 0);
    fs::create_directory(dir / "shared");
    // The sticky bit makes this like the system's shared temporary directory: anyone may create
    // entries, but not remove those of others.
    fs::permissions(dir / "shared", fs::perms::all | fs::perms::sticky_bit);
    fs::create_symlink(dir / "notes.txt", dir / "shared" / "VORTEL.TOP");
    // lchown changes the owner of the link itself; chown would follow it and give away notes.txt.
    ASSERT_EQ(lchown(path("shared/VORTEL.TOP").c_str(), OTHER_USER, OTHER_USER), 0);
    HostFileNotes notes;
    auto created = createHostFile(path("shared/VORTEL.TOP"), &notes);
    EXPECT_EQ(created.error, ErrorCode::PermissionDenied);
    EXPECT_EQ(created.writer, nullptr);
    EXPECT_EQ(contentOf("notes.txt"), "the player's notes");
    EXPECT_TRUE(fs::exists(dir / ".important.txt.abc123"));
    EXPECT_TRUE(fs::is_symlink(dir / "shared" / "VORTEL.TOP"));
    // The exact list also shows that no temporary was left beside the link's target.
    EXPECT_EQ(entries(),
              (std::vector<std::string>{".important.txt.abc123", "notes.txt", "shared"}));
    // Counted first, because operator[] on the map would quietly add an empty entry for a missing
    // key.
    ASSERT_EQ(notes.failures.count(path("shared/VORTEL.TOP")), 1U);
    EXPECT_NE(notes.failures[path("shared/VORTEL.TOP")].find("another user (uid 2002)"),
              std::string::npos)
        << notes.failures[path("shared/VORTEL.TOP")];

    // A chain is trusted link by link: the player's own link to the planted one
    // is refused all the same.
    fs::create_symlink(dir / "shared" / "VORTEL.TOP", dir / "MINE.TOP");
    // MINE.TOP has the right owner, but its next step is the planted link, so checking the first
    // link alone would let the write through to notes.txt.
    EXPECT_EQ(createHostFile(path("MINE.TOP")).error, ErrorCode::PermissionDenied);
    EXPECT_EQ(contentOf("notes.txt"), "the player's notes");
}

// The rule for writing through a link, over the facts of the link and the
// directory that holds it.
TEST(LinkRefusal, OnlyALinkNoOneElseCouldHavePlacedIsWrittenThrough) {
    constexpr uid_t PLAYER = 2001;
    constexpr uid_t OTHER = 2002;
    constexpr uid_t ROOT = 0;
    const struct {
        uid_t linkOwner;
        uid_t directoryOwner;
        mode_t mode;
        bool groupAlone;
        const char* refusal;  // a part of the reason, "" when written through
    } cases[] = {
        {PLAYER, PLAYER, 0755, false, ""},
        {PLAYER, PLAYER, 0700, false, ""},
        {ROOT, ROOT, 0755, false, ""},  // /home -> /data/home, say
        {PLAYER, ROOT, 0755, false, ""},
        {ROOT, PLAYER, 0755, false, ""},
        {PLAYER, PLAYER, 01755, false, ""},  // sticky, but no one else writes
        {PLAYER, PLAYER, 02775, true, ""},   // the player's own group
        {PLAYER, PLAYER, 0775, true, ""},
        {OTHER, PLAYER, 0755, false, "that another user (uid 2002) owns"},
        {OTHER, OTHER, 0755, false, "that another user (uid 2002) owns"},
        {PLAYER, OTHER, 0755, false, "directory that another user (uid 2002) owns"},
        {PLAYER, OTHER, 0700, false, "directory that another user (uid 2002) owns"},
        {PLAYER, PLAYER, 0775, false, "other members of its group"},
        {PLAYER, PLAYER, 02775, false, "other members of its group"},
        {ROOT, ROOT, 0775, false, "other members of its group"},
        {PLAYER, PLAYER, 0757, true, "others can write"},
        {PLAYER, PLAYER, 0777, true, "others can write"},
        {ROOT, ROOT, 0777, false, "others can write"},
        // A hard link to the player's own link in /tmp: the player's link,
        // placed there by someone else.
        {PLAYER, ROOT, 01777, false, "others can write, sticky or not"},
        {ROOT, ROOT, 01777, false, "others can write, sticky or not"},
        {PLAYER, PLAYER, 01777, true, "others can write, sticky or not"},
        {PLAYER, PLAYER, 01775, false, "other members of its group"},
    };
    for (const auto& c : cases) {
        const std::string refusal =
            linkRefusal(PLAYER, c.linkOwner, {c.directoryOwner, S_IFDIR | c.mode, c.groupAlone});
        const std::string seen = "link of " + std::to_string(c.linkOwner) + " in a directory of " +
                                 std::to_string(c.directoryOwner) + " mode " +
                                 std::to_string(c.mode) + (c.groupAlone ? " group alone" : "");
        if (*c.refusal == '\0') {
            EXPECT_EQ(refusal, "") << seen;
        } else {
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << seen << ": " << refusal;
            EXPECT_EQ(refusal.rfind("not written through a symbolic link ", 0), 0U) << refusal;
        }
    }
    // The superuser playing is kept from other users' links all the same.
    EXPECT_NE(linkRefusal(ROOT, OTHER, {ROOT, S_IFDIR | 01777, false}), "");
    EXPECT_EQ(linkRefusal(ROOT, ROOT, {ROOT, S_IFDIR | 0755, false}), "");
}

// A chain of links is judged link by link, in the middle of a path as at its
// end, each by the directory that holds it; the player's own directories
// are enough to show it. The refused save leaves every link and target as
// it was.
TEST_F(HostFiles, EveryLinkOfAChainStandsWhereOnlyThePlayerWrites) {
    fs::create_directory(dir / "mine");
    fs::create_directory(dir / "open");
    fs::create_directory(dir / "tmp");
    fs::permissions(dir / "mine", fs::perms::owner_all | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
    fs::permissions(dir / "open", fs::perms::all);
    fs::permissions(dir / "tmp", fs::perms::all | fs::perms::sticky_bit);
    put("mine/record", "old");
    put("secret", "the player's notes");
    const struct {
        const char* what;
        // Name and target, the name the game writes first.
        std::vector<std::pair<std::string, std::string>> links;
        const char* written;  // "" when refused
    } cases[] = {
        {"own, own", {{"A.TOP", "mine/B"}, {"mine/B", "record"}}, "mine/record"},
        {"own, shared", {{"A.TOP", "open/B"}, {"open/B", "../secret"}}, ""},
        {"own, sticky", {{"A.TOP", "tmp/B"}, {"tmp/B", "../secret"}}, ""},
        {"sticky at the end", {{"tmp/A.TOP", "../secret"}}, ""},
        // A link in the middle of a path, not only at its end.
        {"through a shared folder", {{"A.TOP", "open/into/record"}, {"open/into", "../mine"}}, ""},
        {"through an own folder",
         {{"A.TOP", "mine/self/record"}, {"mine/self", "."}},
         "mine/record"},
    };
    for (const auto& c : cases) {
        for (const auto& [link, target] : c.links) {
            fs::create_symlink(target, dir / link);
        }
        HostFileNotes notes;
        auto created = createHostFile(path(c.links.front().first), &notes);
        if (*c.written != '\0') {
            ASSERT_NE(created.writer, nullptr) << c.what << ": " << notes.failures.begin()->second;
            created.writer->write("new");
            EXPECT_EQ(created.writer->commit(), std::nullopt) << c.what;
            EXPECT_EQ(contentOf(c.written), "new") << c.what;
            put(c.written, "old");
        } else {
            EXPECT_EQ(created.error, ErrorCode::PermissionDenied) << c.what;
            EXPECT_EQ(created.writer, nullptr) << c.what;
            const std::string why = notes.failures[path(c.links.front().first)];
            EXPECT_NE(why.find("others can write"), std::string::npos) << c.what << ": " << why;
        }
        for (const auto& [link, target] : c.links) {
            EXPECT_TRUE(fs::is_symlink(dir / link)) << c.what << ": " << link;
            fs::remove(dir / link);
        }
        EXPECT_EQ(contentOf("secret"), "the player's notes") << c.what;
        EXPECT_EQ(contentOf("mine/record"), "old") << c.what;
        EXPECT_TRUE(fs::is_empty(dir / "open") && fs::is_empty(dir / "tmp")) << c.what;
    }
}

// The clean-up after a save takes only what a killed save of the player's
// left: their own plain files named exactly as the record's temporaries,
// over a minute old, that no writer holds.
TEST_F(HostFiles, TheCleanUpRemovesOnlyThePlayersOwnUnheldTemporaries) {
    put("VORTEL.TOP", "old");
    put("target", "a file a link points at");
    struct Planted {
        const char* name;
        bool stays;
    };
    // Each entry that stays breaks one condition for removal and meets the others, so a failure
    // names the condition that was lost. The name with a hyphen has six characters, but one is
    // neither letter nor digit.
    std::vector<Planted> files = {
        {".VORTEL.TOP.a1B2c3", false},  // the player's, left by a kill
        {".VORTEL.TOP.held01", true},   // a game stopped in the middle of its save holds it
        {".VORTEL.TOP.ab-c12", true},   // no temporary's name
        {".VORTEL.TOP.link01", true},   // a link, not a file
    };
    const bool root = geteuid() == 0;
    if (root) {
        // Changing a file's owner needs root, so this case is added just for that run.
        files.push_back({".VORTEL.TOP.other1", true});  // another user's
    }
    for (const Planted& f : files) {
        if (std::string(f.name) == ".VORTEL.TOP.link01") {
            fs::create_symlink(dir / "target", dir / f.name);
        } else {
            put(f.name, "x");
        }
        // AT_SYMLINK_NOFOLLOW ages the link itself; otherwise its target would be aged and the
        // link could be spared for being new.
        const timespec times[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path(f.name).c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    }
    if (root) {
        ASSERT_EQ(chown(path(".VORTEL.TOP.other1").c_str(), OTHER_USER, OTHER_USER), 0);
    }
    const int held = open(path(".VORTEL.TOP.held01").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // A flock lock belongs to the open file description, so a separate open of the file in this
    // same process meets it just as another process would.
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    auto result = createHostFile(path("VORTEL.TOP"));
    ASSERT_TRUE(result.writer);
    ASSERT_FALSE(result.writer->write("new"));
    ASSERT_FALSE(result.writer->commit());
    // Closing drops the lock, so it must wait until the commit and its clean-up are over.
    close(held);
    for (const Planted& f : files) {
        // symlink_status looks at the entry itself, so the answer for the link does not depend on
        // its target.
        EXPECT_EQ(fs::exists(fs::symlink_status(dir / f.name)), f.stays) << f.name;
    }
    EXPECT_EQ(contentOf("target"), "a file a link points at");
    EXPECT_EQ(contentOf("VORTEL.TOP"), "new");
}

// A save held up for minutes (stopped in the middle) keeps its temporary
// through another game's save and clean-up, and then puts its record in place.
TEST_F(HostFiles, ASaveHeldUpKeepsItsTemporaryThroughAnotherSave) {
    put("VORTEL.TOP", "old");
    auto slow = createHostFile(path("VORTEL.TOP"));
    ASSERT_TRUE(slow.writer);
    ASSERT_FALSE(slow.writer->write("slow"));
    std::vector<std::string> names = entries();
    ASSERT_EQ(names.size(), 2U);
    // The list is sorted and a dot comes before V, so the temporary is the first of the two names.
    const std::string temporary = names[0];
    const timespec old[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    // An hour of age makes the temporary old enough for removal, so what protects it is the hold
    // of its living writer.
    ASSERT_EQ(utimensat(AT_FDCWD, path(temporary).c_str(), old, 0), 0);

    auto quick = createHostFile(path("VORTEL.TOP"));
    ASSERT_TRUE(quick.writer);
    ASSERT_FALSE(quick.writer->write("quick"));
    ASSERT_FALSE(quick.writer->commit());
    EXPECT_TRUE(fs::exists(dir / temporary));
    EXPECT_EQ(slow.writer->commit(), std::nullopt);
    // The record committed last wins: "quick" was in place for a moment, then "slow" replaced it.
    EXPECT_EQ(contentOf("VORTEL.TOP"), "slow");
    EXPECT_EQ(entries(), std::vector<std::string>{"VORTEL.TOP"});
}

// A record that is there but cannot be read is never replaced unread: it is
// kept aside under a name that says so, the player is told, and the new
// record can be read back by its owner.
TEST_F(HostFiles, AnUnreadableRecordIsKeptAsideNotReplaced) {
    put("VORTEL.TOP", "01-01-2000,00:00:00, 5000 \r\n");
    fs::permissions(path("VORTEL.TOP"), fs::perms::none);
    if (geteuid() == 0) {
        // The player's own record, as the unprivileged child sees it.
        constexpr uid_t NOBODY = 65534;
        // The record must belong to the user the child becomes, or it would be treated as another
        // user's file.
        ASSERT_EQ(chown(path("VORTEL.TOP").c_str(), NOBODY, NOBODY), 0);
    }
    EXPECT_TRUE(asUnprivileged([&] {
        // Results are gathered in a bool instead of gtest assertions, since this may run in the
        // child. The && chain also skips later steps once one has failed.
        bool held = true;
        const struct {
            const char* aside;
            off_t size;
        } rounds[] = {{"VORTEL.TOP.unreadable", 28}, {"VORTEL.TOP.unreadable.2", 3}};
        // The first round sets aside the original record of 28 bytes. The second sets aside the 3
        // bytes of "new" from the first round, and as the plain aside name is taken by then, it
        // gets the suffix .2.
        for (const auto& [aside, size] : rounds) {
            HostFileNotes notes;
            auto created = createHostFile(path("VORTEL.TOP"), &notes);
            held = held && created.writer && !created.writer->write("new") &&
                   !created.writer->commit();
            struct stat kept {};
            struct stat fresh {};
            // stat needs search rights on the directory but no read right on the file, so size and
            // mode can be checked although the content stays closed. The kept file still has mode
            // 0, while the fresh one must not inherit it.
            held = held && stat(path(aside).c_str(), &kept) == 0 && (kept.st_mode & 0777) == 0 &&
                   kept.st_size == size && stat(path("VORTEL.TOP").c_str(), &fresh) == 0 &&
                   (fresh.st_mode & 0600) == 0600 && contentOf("VORTEL.TOP") == "new";
            // The remark must give both the reason and the name under which the old record can be
            // found.
            const std::string remark = notes.remarks[path("VORTEL.TOP")];
            held = held && remark.find("Permission denied") != std::string::npos &&
                   remark.find(aside) != std::string::npos;
            // Unreadable once more for the second round.
            chmod(path("VORTEL.TOP").c_str(), 0);
        }
        return held;
    }));
}

// What the system said of a failure is kept for the player's note.
TEST_F(HostFiles, FailuresAreNotedInTheSystemsWords) {
    fs::create_directory(dir / "folder");
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    const struct {
        std::string name;
        const char* said;
    } cases[] = {
        {path("folder"), "a directory, not a file"},
        {path("pipe"), "a named pipe, not a file"},
        {"/dev/null", "a device, not a file"},
        {path("nowhere/VORTEL.DAT"), nullptr},  // missing: nothing to add
    };
    for (const auto& c : cases) {
        // New notes for each case, so an entry from an earlier path cannot hide a missing one.
        HostFileNotes notes;
        EXPECT_TRUE(readHostFile(c.name, &notes).error) << c.name;
        if (c.said == nullptr) {
            EXPECT_TRUE(notes.failures.empty()) << c.name;
        } else {
            // The map is keyed by the path exactly as the caller passed it.
            EXPECT_EQ(notes.failures[c.name], c.said);
        }
    }
    HostFileNotes notes;
    EXPECT_EQ(createHostFile(path("folder"), &notes).error, ErrorCode::PathFileAccessError);
    EXPECT_EQ(notes.failures[path("folder")], "a directory, not a file");
    {
        auto created = createHostFile(path("VORTEL.TOP"), &notes);
        ASSERT_NE(created.writer, nullptr);
        // Four bytes against a limit of two fail inside the first write.
        FileSizeLimit limit(2);
        EXPECT_EQ(created.writer->write("0123"), ErrorCode::DiskFull);
    }
    // The code says DiskFull, but the note keeps the system's own text for EFBIG, so the two need
    // not name the same cause.
    EXPECT_EQ(notes.failures[path("VORTEL.TOP")], std::strerror(EFBIG));
}

// Two holds of one directory's record: the second waits for the first.
TEST_F(HostFiles, OneHoldOfARecordAtATime) {
    // The hold lasts as long as the returned object, and a refusal is a null pointer with the
    // reason in errno.
    auto first = HostFileHold::tryTake(path("VORTEL.TOP"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(HostFileHold::tryTake(path("VORTEL.TOP")), nullptr);
    // errno has to be read before another call can change it.
    EXPECT_EQ(errno, EWOULDBLOCK);
    first.reset();
    // This hold is a temporary object and is released at the end of the statement.
    EXPECT_NE(HostFileHold::tryTake(path("VORTEL.TOP")), nullptr);
    EXPECT_EQ(HostFileHold::tryTake(path("nowhere/VORTEL.TOP")), nullptr);
    EXPECT_EQ(errno, ENOENT);
    // A directory the player can write in but not read still saves.
    fs::create_directory(dir / "blind");
    // Write and search rights without read: files can be created here, but opening the directory
    // for reading fails, so the hold cannot depend on that.
    fs::permissions(dir / "blind", fs::perms::owner_write | fs::perms::owner_exec);
    if (geteuid() == 0) {
        constexpr uid_t NOBODY = 65534;
        // The bits are set for the owner, so as root the directory is given to the user the child
        // becomes.
        ASSERT_EQ(chown(path("blind").c_str(), NOBODY, NOBODY), 0);
    }
    EXPECT_TRUE(
        asUnprivileged([&] { return HostFileHold::tryTake(path("blind/VORTEL.TOP")) != nullptr; }));
}

// Another user's lock never holds the save up: one on the directory, or a
// lock file planted in the player's stead, or one the player's own games
// could not keep to themselves (readable by others, or a second name of
// another file), is not waited for.
TEST_F(HostFiles, NoLockButThePlayersOwnIsWaitedFor) {
    int directory = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(directory, 0);
    ASSERT_EQ(flock(directory, LOCK_EX | LOCK_NB), 0);
    auto held = HostFileHold::tryTake(path("VORTEL.TOP"));
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(fs::status(dir / ".VORTEL.lock").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    held.reset();
    close(directory);

    put("other", "another file of the player's");
    const struct {
        const char* what;
        std::function<void()> plant;
    } planted[] = {
        {"readable by others",
         [&] {
             fs::permissions(dir / ".VORTEL.lock", fs::perms::owner_read | fs::perms::others_read);
         }},
        {"a second name", [&] { fs::create_hard_link(dir / "other", dir / ".VORTEL.lock"); }},
        {"a link", [&] { fs::create_symlink("other", dir / ".VORTEL.lock"); }},
        {"a pipe", [&] { ASSERT_EQ(mkfifo(path(".VORTEL.lock").c_str(), 0600), 0); }},
    };
    for (const auto& p : planted) {
        fs::remove(dir / ".VORTEL.lock");
        put(".VORTEL.lock", "");
        if (std::string(p.what) != "readable by others") {
            fs::remove(dir / ".VORTEL.lock");
        }
        p.plant();
        // Locked by whoever could open it: the save goes on all the same.
        int planted_fd = open(path(".VORTEL.lock").c_str(), O_RDONLY | O_NONBLOCK);
        if (planted_fd >= 0) {
            flock(planted_fd, LOCK_EX | LOCK_NB);
        }
        auto hold = HostFileHold::tryTake(path("VORTEL.TOP"));
        EXPECT_NE(hold, nullptr) << p.what;
        EXPECT_NE(HostFileHold::tryTake(path("VORTEL.TOP")), nullptr) << p.what;
        if (planted_fd >= 0) {
            close(planted_fd);
        }
    }
    EXPECT_EQ(contentOf("other"), "another file of the player's");
}

}  // namespace
}  // namespace vortel
