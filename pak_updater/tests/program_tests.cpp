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
};

void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.label; }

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
    EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ProgramTest,
    ::testing::Values(
        ProgramCase{"NoArguments", {}, 2,
                    "Bundlex - adds files to Quake PAK archives\n"
                    "Usage : Bundlex <pakfile> <file> [<file>...]\n"},
        ProgramCase{"OnlyTheArchive", {"good.pak"}, 2,
                    "Bundlex - adds files to Quake PAK archives\n"
                    "Usage : Bundlex <pakfile> <file> [<file>...]\n"},
        ProgramCase{"Replace", {"good.pak", "Skin.PCX"}, 0,
                    "Updating: good.pak\nremoving: skin.pcx\n  adding: Skin.PCX\n"},
        ProgramCase{"NotAPackFile", {"bad.pak", "Skin.PCX"}, 1,
                    "Updating: bad.pak\n  ERROR: not a PACK file.\n"},
        ProgramCase{"MissingArchive", {"none.pak", "Skin.PCX"}, 1,
                    "Updating: none.pak\n  ERROR: Coun't open file.\n"}),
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

struct WriteFailureCase {
    const char* label;
    std::size_t file_size;
    std::int64_t file_size_limit;
};

void PrintTo(const WriteFailureCase& c, std::ostream* os) { *os << c.label; }

class WriteFailureTest : public ::testing::TestWithParam<WriteFailureCase> {};

// With the file size capped, a write to the archive fails. The run reports it, and whatever
// was written by then, the header stays zero: the data and the directory go first, the header
// last.
TEST_P(WriteFailureTest, LeavesTheArchiveWithoutAValidHeader)
{
    const WriteFailureCase& c = GetParam();
    ScratchDir dir;
    const std::string archive = dir / "a.pak";
    const std::string before = pak_bytes({{"old.txt", pattern(100, 1)}});  // 176 bytes
    write_bytes(archive, before);
    write_bytes(dir / "new.bin", pattern(c.file_size, 2));

    SpawnOptions options;
    options.working_dir = dir.path();
    options.file_size_limit = c.file_size_limit;
    const RunResult r = run_program({"a.pak", "new.bin"}, options);

    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "Updating: a.pak\n  adding: new.bin\n  ERROR: file write error (disk full ?).\n");
    const std::string after = read_bytes(archive);
    ASSERT_GE(after.size(), 12u);
    EXPECT_EQ(after.substr(0, 12), std::string(12, '\0'));
    EXPECT_EQ(after.substr(12, 100), before.substr(12, 100)) << "the old member's data stays";
}

INSTANTIATE_TEST_SUITE_P(
    Limits, WriteFailureTest,
    ::testing::Values(
        // The data of the 1000-byte file runs into the limit.
        WriteFailureCase{"WhileCopyingData", 1000, 600},
        // The data fits (it ends at 212), the directory of two entries does not.
        WriteFailureCase{"WhileWritingTheDirectory", 100, 250}),
    [](const auto& info) { return std::string(info.param.label); });

// File arguments are only read: a file its owner may not write is still added. When the tests
// run as root, the program runs as an unprivileged user so that the file's mode counts.
TEST(ReadOnlyFileTest, IsAdded)
{
    ScratchDir dir;
    ::chmod(dir.path().c_str(), 0755);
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

}  // namespace
}  // namespace bundlex
