// Member names a game can look up, and failures that say why.
#include "pak_test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace bundlex {
namespace {

using namespace testing_support;

// One command line argument, as typed, and whether the updater must refuse it.
struct PathCase {
    std::string argument;
    bool refused;
};

// GoogleTest finds this by the type's namespace and prints the argument in failure messages
// instead of raw bytes.
void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << '"' << c.argument << '"';
}

class MemberPathTest : public ::testing::TestWithParam<PathCase> {};

// An absolute path or a ".." component is refused before the first write, naming the argument,
// even behind a good file; names that merely contain dots are members like any other.
TEST_P(MemberPathTest, LeavingTheFolderIsRefusedBeforeTheFirstWrite)
{
    const PathCase& c = GetParam();
    ScratchDir dir;
    // The arguments are relative paths and also become member names, so the run has to happen
    // inside the scratch folder.
    ScopedChdir cd(dir.path());
    const std::string before = pak_bytes({{"old.txt", "old"}});
    write_bytes("a.pak", before);
    write_bytes("ok.txt", "fine");
    // A refused argument gets no file, as some of these paths lead outside the scratch folder. An
    // accepted one must exist to be added.
    if (!c.refused) {
        const std::filesystem::path path(c.argument);
        // "..x/skin.pcx" needs its folder "..x" first; "a..b.pcx" has no folder part.
        if (path.has_parent_path())
            std::filesystem::create_directories(path.parent_path());
        write_bytes(c.argument, "dots");
    }

    // The good file comes first, so an updater that checked each name only on reaching it would
    // already have changed the archive.
    const RunResult r = run_core({"a.pak", "ok.txt", c.argument}, 8192);

    if (c.refused) {
        EXPECT_EQ(r.exit_code, 1);
        // The whole output is compared, so an "adding" line for ok.txt would fail the test too.
        EXPECT_EQ(r.out, "Updating: a.pak\n  ERROR: file path must be relative and without '..' (" +
                             c.argument + ").\n");
        // The argument is looked for as typed, with its backslashes, although the check itself
        // works on slashes.
        EXPECT_NE(r.err.find("\"" + c.argument + "\""), std::string::npos) << r.err;
        EXPECT_EQ(read_bytes("a.pak"), before);
        EXPECT_FALSE(exists("a.pak.journal"));
    } else {
        EXPECT_EQ(r.exit_code, 0) << r.out;
        // New members follow the old one in argument order, and the dots in the name are kept.
        EXPECT_EQ(read_bytes("a.pak"),
                  pak_bytes({{"old.txt", "old"}, {"ok.txt", "fine"}, {c.argument, "dots"}}));
    }
}

// Only a component that is exactly ".." counts. "players/.." is refused although it does not climb
// above the start, while "..." and "..x" are ordinary names.
INSTANTIATE_TEST_SUITE_P(Paths, MemberPathTest,
                         ::testing::Values(PathCase{"/home/me/skins/a.pcx", true},
                                           PathCase{"../baseq2/players/male/grunt.pcx", true},
                                           PathCase{"players/../../grunt.pcx", true},
                                           PathCase{"players/..", true}, PathCase{"..", true},
                                           // Backslashes become slashes first.
                                           PathCase{"..\\baseq2\\grunt.pcx", true},
                                           PathCase{"\\skin.pcx", true}, PathCase{"a..b.pcx", false},
                                           PathCase{"...", false}, PathCase{"..x/skin.pcx", false}));

// Standard output keeps its one line; standard error names the file and gives the reason.
struct ArchiveFailureCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* label;
    std::string archive;
    std::string reason;
    // Set where the failure depends on permission bits, which root is not held to.
    bool as_unprivileged_user = false;
};

void PrintTo(const ArchiveFailureCase& c, std::ostream* os)
{
    *os << c.label;
}

class ArchiveFailureTest : public ::testing::TestWithParam<ArchiveFailureCase> {};

// Runs the program as a process of its own with a time limit, so that an open that blocks shows as
// a timeout instead of hanging the tests.
TEST_P(ArchiveFailureTest, TheOpenErrorSaysWhy)
{
    const ArchiveFailureCase& c = GetParam();
    ScratchDir dir;
    ::chmod(dir.path().c_str(), 0777);
    // Every case gets the full set of files, and its archive name picks one of them or none.
    std::filesystem::create_directory(dir / "folder.pak");
    ASSERT_EQ(::mkfifo((dir / "fifo.pak").c_str(), 0666), 0);
    // The link points to itself, so following it can never end and the system gives up with an
    // error.
    std::filesystem::create_symlink("loop.pak", dir / "loop.pak");
    const std::string sound = pak_bytes({{"old.txt", "old"}});
    write_bytes(dir / "readonly.pak", sound);
    ::chmod((dir / "readonly.pak").c_str(), 0444);
    write_bytes(dir / "m.txt", "member");
    ::chmod((dir / "m.txt").c_str(), 0644);

    SpawnOptions options;
    options.working_dir = dir.path();
    options.as_unprivileged_user = c.as_unprivileged_user;
    options.timeout_seconds = 10;
    const RunResult r = run_program({c.archive, "m.txt"}, options);

    // Checked first, since the output of a run that was cut off says nothing about the reason.
    ASSERT_NE(r.exit_code, kTimedOut) << "the run hung";
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "Updating: " + c.archive + "\n  ERROR: Coun't open file.\n");
    EXPECT_EQ(r.err, "bundlex: \"" + c.archive + "\": " + c.reason + "\n");
    // The read-only archive must keep its bytes in every case, also when another name was given.
    EXPECT_EQ(read_bytes(dir / "readonly.pak"), sound);
}

// A directory cannot be opened for writing, so its reason is the system's own wording. The FIFO
// and the device do open and are then refused by their type, which gives the updater's wording.
INSTANTIATE_TEST_SUITE_P(
    Archives, ArchiveFailureTest,
    ::testing::Values(ArchiveFailureCase{"EmptyName", "", "No such file or directory"},
                      ArchiveFailureCase{"Missing", "none.pak", "No such file or directory"},
                      ArchiveFailureCase{"Directory", "folder.pak", "Is a directory"},
                      ArchiveFailureCase{"Fifo", "fifo.pak", "not a regular file"},
                      ArchiveFailureCase{"Device", "/dev/zero", "not a regular file"},
                      ArchiveFailureCase{"SymlinkLoop", "loop.pak", "Too many levels of symbolic links"},
                      ArchiveFailureCase{"ReadOnly", "readonly.pak", "Permission denied", true}),
    [](const auto& info) { return std::string(info.param.label); });

// File arguments that are not regular files are passed over with their reason, without blocking
// on a FIFO or reading a device for ever.
TEST(FileArgumentFailureTest, SpecialFilesArePassedOverWithTheirReason)
{
    ScratchDir dir;
    const std::string archive = dir / "a.pak";
    write_bytes(archive, pak_bytes({{"old.txt", "old"}}));
    std::filesystem::create_directory(dir / "folder"); // an empty folder: nothing to add
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0666), 0);
    // The link leads to a device, so the type has to be judged behind the link and not by the link
    // itself.
    std::filesystem::create_symlink("/dev/zero", dir / "zero");
    std::filesystem::create_symlink("loop", dir / "loop");
    write_bytes(dir / "good.txt", "good");

    SpawnOptions options;
    options.working_dir = dir.path();
    options.timeout_seconds = 10;
    // The good file stands last, so it is added only if each argument before it is passed over
    // without ending the run.
    const RunResult r =
        run_program({"a.pak", "folder", "fifo", "zero", "loop", "missing", "", "good.txt"}, options);

    ASSERT_NE(r.exit_code, kTimedOut) << "the run hung";
    // Differs from the 1 of a refused run: the archive was updated, but some arguments were left
    // out.
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(r.out, "Updating: a.pak\n  adding: good.txt\n");
    EXPECT_EQ(read_bytes(archive), pak_bytes({{"old.txt", "old"}, {"good.txt", "good"}}));
    // Each text is searched for on its own, so the order of the lines is left open. The last one
    // is the closing summary.
    for (const char* expected :
         {"\"fifo\" (not a regular file)", "\"zero\" (not a regular file)",
          "\"loop\" (Too many levels of symbolic links)", "\"missing\" (No such file or directory)",
          "\"\" (No such file or directory)", "some files were not added"})
        EXPECT_NE(r.err.find(expected), std::string::npos) << expected << " in\n" << r.err;
}

// A journal that cannot be made is not blamed on a full disk: the line says what failed, the
// reason names the file that could not be made.
TEST(JournalFailureTest, AJournalThatCannotBeMadeIsNotCalledAFullDisk)
{
    ScratchDir dir;
    ScopedChdir cd(dir.path());
    const std::string before = pak_bytes({{"old.txt", "old"}});
    write_bytes("a.pak", before);
    write_bytes("b.pak", before);
    write_bytes("m.txt", "member");
    // A folder that already has the journal's name makes creating the file fail even for root,
    // whom permission bits would not stop.
    std::filesystem::create_directory("a.pak.journal.new");
    const int fd = ::open("b.pak", O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // The second archive is reached through its descriptor. No file can be created in that /proc
    // folder, so the journal beside this name fails in another way.
    const std::string through_fd = "/proc/self/fd/" + std::to_string(fd);

    for (const std::string& archive : {std::string("a.pak"), through_fd}) {
        const RunResult r = run_core({archive, "m.txt"}, 8192);

        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.out, "Updating: " + archive + "\n  ERROR: can't create the journal file.\n");
        // rfind from position 0 tests for a prefix only; the system's reason behind it is left
        // open, as the two archives fail differently.
        EXPECT_EQ(r.err.rfind("bundlex: \"" + archive + ".journal.new\": ", 0), 0u) << r.err;
    }
    ::close(fd);
    EXPECT_EQ(read_bytes("a.pak"), before);
    EXPECT_EQ(read_bytes("b.pak"), before);
}

TEST(NameFailureTest, ATooLongNameIsNamedOnStandardError)
{
    ScratchDir dir;
    ScopedChdir cd(dir.path());
    write_bytes("a.pak", pak_bytes({}));
    // No file with this name is created, so the length has to be refused before the missing file
    // is noticed.
    const std::string name(56, 'n');

    const RunResult r = run_core({"a.pak", name}, 8192);

    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "Updating: a.pak\n  ERROR: file path and name too long (max. 56 characters).\n");
    // The reason gives the length that was found, next to the full name.
    EXPECT_EQ(r.err, "bundlex: \"" + name + "\": 56 characters\n");
}

} // namespace
} // namespace bundlex
