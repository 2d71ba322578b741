// The bundlex executable itself: exit codes, output lines, and what a failed write leaves behind.
#include "pak_test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace bundlex {
namespace {

using namespace testing_support;

struct ProgramCase {
    const char* label;
    std::vector<std::string> args;
    int exit_code;
    std::string out;
    std::string err = ""; // the whole of standard error
};

void PrintTo(const ProgramCase& c, std::ostream* os)
{
    *os << c.label;
}

class ProgramTest : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramTest, ExitCodeAndOutputLines)
{
    const ProgramCase& c = GetParam();
    ScratchDir dir;
    write_bytes(dir / "good.pak", pak_bytes({{"skin.pcx", "old skin"}}));
    write_bytes(dir / "bad.pak", "PK\3\4 this is something else");
    write_bytes(dir / "Skin.PCX", "new skin");

    SpawnOptions options;
    options.working_dir = dir.path();
    const RunResult r = run_program(c.args, options);

    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_FALSE(exists(dir / "good.pak.journal"));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ProgramTest,
    ::testing::Values(ProgramCase{"NoArguments",
                                  {},
                                  2,
                                  "Bundlex - adds files to Quake PAK archives\n"
                                  "Usage : Bundlex <pakfile> <file> [<file>...]\n"},
                      ProgramCase{"Version", {"--version"}, 0, "bundlex " BUNDLEX_TEST_VERSION "\n"},
                      ProgramCase{"VersionIsNotAnArchiveBesideFiles",
                                  {"--version", "Skin.PCX"},
                                  1,
                                  "Updating: --version\n  ERROR: Coun't open file.\n",
                                  "bundlex: \"--version\": No such file or directory\n"},
                      ProgramCase{"OnlyTheArchive",
                                  {"good.pak"},
                                  2,
                                  "Bundlex - adds files to Quake PAK archives\n"
                                  "Usage : Bundlex <pakfile> <file> [<file>...]\n"},
                      ProgramCase{"Replace",
                                  {"good.pak", "Skin.PCX"},
                                  0,
                                  "Updating: good.pak\nremoving: skin.pcx\n  adding: Skin.PCX\n"},
                      ProgramCase{"NotAPackFile",
                                  {"bad.pak", "Skin.PCX"},
                                  1,
                                  "Updating: bad.pak\n  ERROR: not a PACK file.\n",
                                  "bundlex: \"bad.pak\": does not begin with PACK\n"},
                      ProgramCase{"MissingArchive",
                                  {"none.pak", "Skin.PCX"},
                                  1,
                                  "Updating: none.pak\n  ERROR: Coun't open file.\n",
                                  "bundlex: \"none.pak\": No such file or directory\n"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ProgramLockTest, ASecondRunOnTheSameArchiveGetsTheOpenError)
{
    ScratchDir dir;
    const std::string archive = dir / "a.pak";
    const std::string before = pak_bytes({{"old.txt", "old"}});
    write_bytes(archive, before);
    write_bytes(dir / "b.txt", "bee");

    // This process plays the first run: it holds the archive's exclusive lock.
    const int fd = ::open(archive.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    const RunResult r = run_program({archive, dir / "b.txt"});
    ::close(fd);

    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "Updating: " + archive + "\n  ERROR: Coun't open file.\n");
    EXPECT_EQ(read_bytes(archive), before);
}

struct FullDiskCase {
    const char* label;
    std::size_t file_size;
    std::int64_t file_size_limit;
};

void PrintTo(const FullDiskCase& c, std::ostream* os)
{
    *os << c.label;
}

class FullDiskTest : public ::testing::TestWithParam<FullDiskCase> {};

// With the file size capped, the space an update needs cannot be had. The run says so before its
// first change: the archive stays byte for byte as it was and no journal is left.
TEST_P(FullDiskTest, IsRefusedWithTheArchiveUntouched)
{
    const FullDiskCase& c = GetParam();
    ScratchDir dir;
    const std::string archive = dir / "a.pak";
    const std::string before = pak_bytes({{"old.txt", pattern(20000, 1)}});
    write_bytes(archive, before);
    write_bytes(dir / "old.txt", pattern(20000, 3));
    write_bytes(dir / "new.bin", pattern(c.file_size, 2));

    SpawnOptions options;
    options.working_dir = dir.path();
    options.file_size_limit = c.file_size_limit;
    const RunResult r = run_program({"a.pak", "old.txt", "new.bin"}, options);

    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "Updating: a.pak\n  ERROR: file write error (disk full ?).\n");
    EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
    EXPECT_EQ(read_bytes(archive), before);
    EXPECT_FALSE(exists(dir / "a.pak.journal"));
    EXPECT_FALSE(exists(dir / "a.pak.journal.new"));
}

INSTANTIATE_TEST_SUITE_P(Limits, FullDiskTest,
                         ::testing::Values(
                             // Not even the journal fits.
                             FullDiskCase{"NoRoomForTheJournal", 100, 600},
                             // The journal fits, the archive cannot grow by the new file.
                             FullDiskCase{"NoRoomForTheArchiveToGrow", 30000, 40000}),
                         [](const auto& info) { return std::string(info.param.label); });

// File arguments are only read: a file its owner may not write is still added. When the tests
// run as root, the program runs as an unprivileged user so that the file's mode counts.
TEST(ReadOnlyFileTest, IsAdded)
{
    ScratchDir dir;
    ::chmod(dir.path().c_str(), 0777); // the journal goes beside the archive
    const std::string archive = dir / "a.pak";
    write_bytes(archive, header_bytes(12, 0));
    ::chmod(archive.c_str(), 0666);
    const std::string file = dir / "ro.txt";
    write_bytes(file, "read only");
    ::chmod(file.c_str(), 0444);

    SpawnOptions options;
    options.working_dir = dir.path();
    options.as_unprivileged_user = true;
    const RunResult r = run_program({"a.pak", "ro.txt"}, options);

    ASSERT_NE(r.exit_code, 127) << "the program could not be started as an unprivileged user";
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "Updating: a.pak\n  adding: ro.txt\n");
    EXPECT_EQ(read_bytes(archive), pak_bytes({{"ro.txt", "read only"}}));
}

// The journal goes beside the archive: where it cannot be made, the update is refused before its
// first change.
TEST(ReadOnlyFolderTest, AnArchiveWhoseFolderCannotBeWrittenIsLeftUnchanged)
{
    ScratchDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const std::string archive = dir / "a.pak";
    const std::string before = pak_bytes({{"old.txt", "old"}});
    write_bytes(archive, before);
    ::chmod(archive.c_str(), 0666);
    write_bytes(dir / "new.txt", "new");
    ::chmod((dir / "new.txt").c_str(), 0644);

    SpawnOptions options;
    options.working_dir = dir.path();
    options.as_unprivileged_user = true;
    const RunResult r = run_program({"a.pak", "new.txt"}, options);

    ASSERT_NE(r.exit_code, 127) << "the program could not be started as an unprivileged user";
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "Updating: a.pak\n  ERROR: can't create the journal file.\n");
    EXPECT_EQ(r.err, "bundlex: \"a.pak.journal.new\": Permission denied\n");
    EXPECT_EQ(read_bytes(archive), before);
}

} // namespace
} // namespace bundlex
