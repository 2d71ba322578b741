// The updater driven in-process: output lines, exit codes and the archive's bytes.
#include "journal.h"
#include "pak_test_support.h"
#include "updater.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace bundlex {
namespace {

using namespace testing_support;

// The strings and helpers from here on spell out the program's standard output. The tests compare
// that output whole, so a changed space, line end or order of lines makes them fail.
const std::string kBanner = "Bundlex - adds files to Quake PAK archives\n";
const std::string kUsage = "Usage : Bundlex <pakfile> <file> [<file>...]\n";

std::string updating(const std::string& archive)
{
    return "Updating: " + archive + "\n";
}
std::string removing(const std::string& name)
{
    return "removing: " + name + "\n";
}
// The file is printed just as it was given on the command line, while removing() gets the member
// name with small letters and forward slashes. The two can therefore differ within one run.
std::string adding(const std::string& file)
{
    return "  adding: " + file + "\n";
}
// Supplies the indent, the final period and the line end, so callers pass the bare message: "file
// format error" becomes "  ERROR: file format error." on a line of its own.
std::string error(const std::string& message)
{
    return "  ERROR: " + message + ".\n";
}

// Holds a flock on a file for as long as it lives, through its own open file description.
class HeldLock {
public:
    // A flock belongs to the open file description, so this one conflicts with the descriptors the
    // updater opens in the same process. LOCK_NB makes a lock that can't be had fail the
    // expectation at once instead of hanging the test. gtest's ASSERT macros return from the
    // function and can't be used in a constructor, hence EXPECT.
    HeldLock(const std::string& path, int operation) : fd_(::open(path.c_str(), O_RDONLY))
    {
        EXPECT_GE(fd_, 0);
        EXPECT_EQ(::flock(fd_, operation | LOCK_NB), 0);
    }
    // Closing the only descriptor of this open file description also releases the lock, so no
    // LOCK_UN is needed.
    ~HeldLock() { ::close(fd_); }

private:
    int fd_;
};

TEST(UsageTest, FewerThanTwoArgumentsPrintTheUsageAndOpenNothing)
{
    ScratchDir dir;
    const std::string archive = dir / "a.pak";
    const std::string before = pak_bytes({{"x", "data"}});
    write_bytes(archive, before);

    // No argument, an existing archive alone and a missing archive alone must all give the same
    // result. Usage goes to standard output with exit code 2, and there is no "Updating:" line.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {archive}, {dir / "missing.pak"}}) {
        const RunResult r = run_core(args, kDefaultBlockSize);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.out, kBanner + kUsage);
        EXPECT_EQ(r.err, "");
    }
    EXPECT_EQ(read_bytes(archive), before);
}

TEST(AddTest, AddsAFileToAnEmptyArchive)
{
    ScratchDir dir;
    ScopedChdir cd(dir.path());
    // The smallest valid archive: a 12-byte header whose directory starts right behind it, at
    // offset 12, and has length 0.
    write_bytes("a.pak", header_bytes(12, 0));
    write_bytes("hello.txt", "hello");

    const RunResult r = run_core({"a.pak", "hello.txt"}, kDefaultBlockSize);

    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, updating("a.pak") + adding("hello.txt"));
    EXPECT_EQ(r.err, "");
    // The five data bytes take the place where the empty directory was, so the new directory
    // starts at 12 + 5 = 17 and the file ends at 17 + 64 = 81.
    EXPECT_EQ(read_bytes("a.pak"), pak_bytes({{"hello.txt", "hello"}}));
}

TEST(AddTest, AddsSeveralFilesInCommandLineOrderBehindTheExistingData)
{
    ScratchDir dir;
    // The argument text becomes the member name, so the test works with relative paths from inside
    // the scratch directory. An absolute path would end up in the archive and could exceed the
    // name limit.
    ScopedChdir cd(dir.path());
    std::filesystem::create_directories("players/male");
    const Member old{"pics/colormap.pcx", pattern(300, 1)};
    write_bytes("a.pak", pak_bytes({old}));
    write_bytes("players/male/skin.pcx", pattern(500, 2));
    write_bytes("players/male/skin_i.pcx", pattern(40, 3));

    const RunResult r =
        run_core({"a.pak", "players/male/skin.pcx", "players/male/skin_i.pcx"}, kDefaultBlockSize);

    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, updating("a.pak") + adding("players/male/skin.pcx") + adding("players/male/skin_i.pcx"));
    EXPECT_EQ(read_bytes("a.pak"), pak_bytes({old,
                                              {"players/male/skin.pcx", pattern(500, 2)},
                                              {"players/male/skin_i.pcx", pattern(40, 3)}}));
}

// One run of the replace test. The block size is handed to the updater as its buffer size and must
// have no influence on the resulting bytes.
struct ReplaceCase {
    std::size_t replaced; // which of the three members
    std::size_t block_size;
};

// gtest finds PrintTo through the parameter's namespace and uses it in test listings and failure
// messages. Without it the struct would be shown as raw bytes.
void PrintTo(const ReplaceCase& c, std::ostream* os)
{
    *os << "member " << c.replaced << ", block " << c.block_size;
}

class ReplaceTest : public ::testing::TestWithParam<ReplaceCase> {};

// The argument's capitals and backslashes become the member name, which matches the stored name
// in any letter case; the member's data is cut out, the data behind it moves down and the new
// data lands at the end.
TEST_P(ReplaceTest, CutsTheMemberOutAndAppendsTheNewData)
{
    const ReplaceCase c = GetParam();
    ScratchDir dir;
    ScopedChdir cd(dir.path());
    std::vector<Member> members{{"pics/a.pcx", pattern(1000, 1)},
                                {"sound/b.wav", pattern(20000, 2)},
                                {"maps/c.bsp", pattern(9000, 3)}};
    // The stored name is all capitals and the argument below is mixed, so neither equals the other
    // or the lowered form. A match can only come from comparing without case.
    members[c.replaced].name = "PLAYERS/MALE/SKIN.PCX";
    write_bytes("a.pak", pak_bytes(members));
    // A backslash is an ordinary character in a POSIX file name, so this creates one file directly
    // in the scratch directory and needs no folders. The updater has to open it under the name as
    // typed and convert only the member name.
    const std::string argument = "Players\\Male\\Skin.PCX";
    const std::string fresh = pattern(777, 9);
    write_bytes(argument, fresh);

    const RunResult r = run_core({"a.pak", argument}, c.block_size);

    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, updating("a.pak") + removing("players/male/skin.pcx") + adding(argument));
    // The expected archive is built from the member list: the replaced member leaves, the others
    // keep their order, and the new one goes last, in the data as well as in the directory.
    std::vector<Member> expected = members;
    expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(c.replaced));
    expected.push_back({"players/male/skin.pcx", fresh});
    EXPECT_EQ(read_bytes("a.pak"), pak_bytes(expected));
}

// Cutting member 0 moves 29000 bytes down by 1000. With blocks of 8192 a block's source and
// destination overlap, with 999 or 1 they don't. Cutting member 1 moves 9000 bytes down by 20000,
// a gap wider than the block. Member 2 is last, so nothing behind it has to move.
INSTANTIATE_TEST_SUITE_P(Blocks, ReplaceTest,
                         ::testing::Values(ReplaceCase{0, 8192}, ReplaceCase{0, 1}, ReplaceCase{0, 999},
                                           ReplaceCase{0, kDefaultBlockSize}, ReplaceCase{1, 8192},
                                           ReplaceCase{1, 7}, ReplaceCase{2, 8192}, ReplaceCase{2, 64}));

// A plain TEST under the fixture's name: gtest lists the parameterized cases as
// Blocks/ReplaceTest, so this one is a suite of its own and runs once. Both "skin.pcx" and
// "SKIN.pcx" match the argument, but only the later entry is cut out. The earlier one stays,
// leaving two members of the same name.
TEST(ReplaceTest, TheLastOfSeveralMatchingMembersIsReplaced)
{
    ScratchDir dir;
    ScopedChdir cd(dir.path());
    const Member first{"skin.pcx", pattern(100, 1)};
    const Member other{"other.pcx", pattern(50, 2)};
    const Member last{"SKIN.pcx", pattern(70, 3)};
    write_bytes("a.pak", pak_bytes({first, other, last}));
    write_bytes("skin.pcx", "new");

    const RunResult r = run_core({"a.pak", "skin.pcx"}, 8192);

    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, updating("a.pak") + removing("skin.pcx") + adding("skin.pcx"));
    EXPECT_EQ(read_bytes("a.pak"), pak_bytes({first, other, {"skin.pcx", "new"}}));
}

// Needs a file system that tells the two spellings apart. The first argument replaces the 60-byte
// member with "lower", the second finds that new member and replaces it with "UPPER!". Each
// argument is thus matched against the directory as the earlier ones left it, and "lower" is gone
// from the final archive.
TEST(ReplaceTest, ANameGivenTwiceReplacesTheMemberAddedJustBefore)
{
    ScratchDir dir;
    ScopedChdir cd(dir.path());
    const Member kept{"keep.txt", pattern(30, 1)};
    write_bytes("a.pak", pak_bytes({{"skin.pcx", pattern(60, 2)}, kept}));
    write_bytes("skin.pcx", "lower");
    write_bytes("SKIN.PCX", "UPPER!");

    const RunResult r = run_core({"a.pak", "skin.pcx", "SKIN.PCX"}, 8192);

    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, updating("a.pak") + removing("skin.pcx") + adding("skin.pcx") + removing("skin.pcx") +
                         adding("SKIN.PCX"));
    EXPECT_EQ(read_bytes("a.pak"), pak_bytes({kept, {"skin.pcx", "UPPER!"}}));
}

// Only ASCII letters fold; other bytes, including those above 127, compare exactly.
TEST(ReplaceTest, OnlyAsciiLettersCompareWithoutCase)
{
    ScratchDir dir;
    ScopedChdir cd(dir.path());
    // 0xC9 and 0xE9 differ only in bit 0x20, just like 'A' and 'a'. Folding by that bit, or with a
    // Latin-1 locale, would wrongly take the two names for one.
    const Member accented{"sk\xC9n.pcx", pattern(20, 1)}; // stored with a capital E-acute byte
    write_bytes("a.pak", pak_bytes({accented}));
    const std::string argument = "SK\xE9N.PCX"; // small e-acute byte
    write_bytes(argument, "x");

    const RunResult r = run_core({"a.pak", argument}, 8192);

    EXPECT_EQ(r.exit_code, 0);
    // No "removing:" line may appear, because the stored member doesn't match. The new name has
    // its ASCII letters lowered and its byte 0xE9 untouched.
    EXPECT_EQ(r.out, updating("a.pak") + adding(argument));
    EXPECT_EQ(read_bytes("a.pak"), pak_bytes({accented, {"sk\xE9n.pcx", "x"}}));
}

struct SizeCase {
    std::size_t file_size;
    std::size_t block_size;
};

void PrintTo(const SizeCase& c, std::ostream* os)
{
    *os << c.file_size << " bytes, block " << c.block_size;
}

class FileSizeTest : public ::testing::TestWithParam<SizeCase> {};

// The archive is compared whole, so this also checks the offset and length in the new entry and
// that the old member in front of it is unchanged.
TEST_P(FileSizeTest, TheEntryHoldsEveryByteOfTheFile)
{
    const SizeCase c = GetParam();
    ScratchDir dir;
    ScopedChdir cd(dir.path());
    const Member old{"old.bin", pattern(123, 1)};
    write_bytes("a.pak", pak_bytes({old}));
    const std::string data = pattern(c.file_size, 5);
    write_bytes("new.bin", data);

    const RunResult r = run_core({"a.pak", "new.bin"}, c.block_size);

    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(read_bytes("a.pak"), pak_bytes({old, {"new.bin", data}}));
}

// The sizes sit around the block boundaries: empty, one byte, one below, exactly one block, one
// above and three full blocks. An empty file still gets an entry, with length 0 and no data. The
// last two cases use the default block size, with the final one spilling a single byte into a
// second block.
INSTANTIATE_TEST_SUITE_P(Sizes, FileSizeTest,
                         ::testing::Values(SizeCase{0, 8192}, SizeCase{1, 8192}, SizeCase{8191, 8192},
                                           SizeCase{8192, 8192}, SizeCase{8193, 8192},
                                           SizeCase{3 * 8192, 8192}, SizeCase{8192, kDefaultBlockSize},
                                           SizeCase{kDefaultBlockSize + 1, kDefaultBlockSize}));

// The old directory fills bytes 12 to 75 and "hello" bytes 76 to 80. The new data goes behind the
// last data byte, at 81, and the new directory at 83. The old directory's bytes stay where they
// were, now unused, because existing data isn't moved to close the gap.
TEST(LayoutTest, ADirectoryInFrontOfTheDataEndsUpBehindIt)
{
    ScratchDir dir;
    ScopedChdir cd(dir.path());
    const std::string old_directory = entry_bytes("a.txt", 76, 5);
    write_bytes("a.pak", header_bytes(12, 64) + old_directory + "hello");
    write_bytes("b.txt", "xy");

    const RunResult r = run_core({"a.pak", "b.txt"}, 8192);

    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(read_bytes("a.pak"), header_bytes(83, 128) + old_directory + "hello" + "xy" +
                                       entry_bytes("a.txt", 76, 5) + entry_bytes("b.txt", 81, 2));
}

// The only whole entry ends the data at 16, so "bee" lands there, over the old directory, and the
// new directory starts at 19. The file must end at 19 + 128 = 147, with neither the 10 partial
// bytes nor "stray" left over.
TEST(LayoutTest, BytesBehindTheDataAndAPartialEntryAreDropped)
{
    ScratchDir dir;
    ScopedChdir cd(dir.path());
    // 64 + 10 directory bytes: the 10 make no entry. Some stray bytes follow the directory.
    write_bytes("a.pak", header_bytes(16, 74) + "data" + entry_bytes("a.txt", 12, 4) +
                             std::string(10, '\x7F') + "stray");
    write_bytes("b.txt", "bee");

    const RunResult r = run_core({"a.pak", "b.txt"}, 8192);

    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(read_bytes("a.pak"), pak_bytes({{"a.txt", "data"}, {"b.txt", "bee"}}));
}

TEST(LayoutTest, StoredEntryBytesBehindTheNameAreKept)
{
    ScratchDir dir;
    ScopedChdir cd(dir.path());
    std::string entry = entry_bytes("a.txt", 12, 4);
    // Index 40 lies inside the 56-byte name field, well behind the zero that ends "a.txt". An
    // updater that rebuilt entries from the parsed name would lose this byte, so the entry has to
    // be carried over as stored.
    entry[40] = 'G'; // junk behind the terminating zero of the name
    write_bytes("a.pak", header_bytes(16, 64) + "data" + entry);
    write_bytes("b.txt", "bee");

    const RunResult r = run_core({"a.pak", "b.txt"}, 8192);

    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(read_bytes("a.pak"),
              header_bytes(19, 128) + "data" + "bee" + entry + entry_bytes("b.txt", 16, 3));
}

struct NameCase {
    const char* label;
    std::size_t length;
    bool accepted;
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.label;
}

class NameLengthTest : public ::testing::TestWithParam<NameCase> {};

// The name field of an entry has 56 bytes and one is needed for the terminating zero, which leaves
// 55 for the name.
TEST_P(NameLengthTest, NamesUpTo55CharactersFit)
{
    const NameCase c = GetParam();
    ScratchDir dir;
    ScopedChdir cd(dir.path());
    const std::string before = pak_bytes({{"old.txt", "old"}});
    write_bytes("a.pak", before);
    write_bytes("ok.txt", "fine");
    // A path of the wanted length: a directory of 'd's holding a file of 'f's.
    const std::string name =
        std::string(c.length / 2, 'd') + "/" + std::string(c.length - c.length / 2 - 1, 'F');
    ASSERT_EQ(name.size(), c.length);
    std::filesystem::create_directories(name.substr(0, name.find('/')));
    write_bytes(name, "long");

    // The good file comes first: a refused name must not leave it half added.
    const RunResult r = run_core({"a.pak", "ok.txt", name}, 8192);

    if (c.accepted) {
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.out, updating("a.pak") + adding("ok.txt") + adding(name));
        // The member name is stored in small letters. The 'd's and the slash already fit, so only
        // the 'F's need changing.
        std::string lowered = name;
        for (char& ch : lowered)
            ch = static_cast<char>(ch == 'F' ? 'f' : ch);
        EXPECT_EQ(read_bytes("a.pak"),
                  pak_bytes({{"old.txt", "old"}, {"ok.txt", "fine"}, {lowered, "long"}}));
    } else {
        EXPECT_EQ(r.exit_code, 1);
        // There is no "adding:" line for ok.txt although it comes first: the names are checked
        // before any file is added.
        EXPECT_EQ(r.out, updating("a.pak") + error("file path and name too long (max. 56 characters)"));
        EXPECT_EQ(read_bytes("a.pak"), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, NameLengthTest,
                         ::testing::Values(NameCase{"Len55", 55, true}, NameCase{"Len56", 56, false},
                                           NameCase{"Len200", 200, false}, NameCase{"Len300", 300, false}),
                         [](const auto& info) { return std::string(info.param.label); });

// One damaged archive and the message it must cause. The bytes are a std::string because headers
// and entries contain zeros, which would end a C string.
struct BadArchiveCase {
    const char* label;
    std::string bytes;
    std::string message;
};

// Prints the label alone, since the archive bytes are binary and would flood the test listing.
void PrintTo(const BadArchiveCase& c, std::ostream* os)
{
    *os << c.label;
}

class BadArchiveTest : public ::testing::TestWithParam<BadArchiveCase> {};

// Damaged archives are refused before the first write: the error line, exit code 1, and the
// archive as it was.
TEST_P(BadArchiveTest, IsRefusedUnchanged)
{
    const BadArchiveCase& c = GetParam();
    ScratchDir dir;
    ScopedChdir cd(dir.path());
    write_bytes("a.pak", c.bytes);
    write_bytes("m.txt", "member");

    const RunResult r = run_core({"a.pak", "m.txt"}, 8192);

    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, updating("a.pak") + error(c.message));
    EXPECT_EQ(read_bytes("a.pak"), c.bytes);
}

const std::string kNotPack = "not a PACK file";
const std::string kFormat = "file format error";

// Several cases miss a bound by one byte. An empty directory at 12 is valid in a 12-byte file, at
// 13 it isn't. In "EntryPastTheEnd" the file has 80 bytes and the entry ends at 12 + 69 = 81.
// "DirectoryOverTheHeader" pads the file to 64 bytes, so the directory fits the file and only its
// overlap with the header is wrong. In the last two cases, cutting m.txt's bytes 12 to 19 would
// pull data from under the other entry, even from an empty one at 14.
INSTANTIATE_TEST_SUITE_P(
    Damaged, BadArchiveTest,
    ::testing::Values(
        BadArchiveCase{"EmptyFile", "", kNotPack},
        BadArchiveCase{"TruncatedHeader", header_bytes(12, 0).substr(0, 11), kNotPack},
        BadArchiveCase{"OtherMagic", header_bytes(12, 0, "PACX"), kNotPack},
        BadArchiveCase{"SmallLetterMagic", header_bytes(12, 0, "pack"), kNotPack},
        BadArchiveCase{"TruncatedDirectory", header_bytes(12, 128) + entry_bytes("x", 12, 0), kFormat},
        BadArchiveCase{"DirectoryCutMidEntry", header_bytes(12, 64) + entry_bytes("x", 12, 0).substr(0, 63),
                       kFormat},
        BadArchiveCase{"NegativeDirectoryLength", header_bytes(12, -64), kFormat},
        BadArchiveCase{"NegativeDirectoryOffset", header_bytes(-4, 0), kFormat},
        BadArchiveCase{"DirectoryOffsetPastTheEnd", header_bytes(13, 0), kFormat},
        BadArchiveCase{"DirectoryOverTheHeader", header_bytes(0, 64) + std::string(52, '\0'), kFormat},
        BadArchiveCase{"EntryPastTheEnd", header_bytes(16, 64) + "data" + entry_bytes("x", 12, 69), kFormat},
        BadArchiveCase{"EntryWithNegativeLength", header_bytes(16, 64) + "data" + entry_bytes("x", 12, -1),
                       kFormat},
        BadArchiveCase{"EntryInsideTheHeader", header_bytes(16, 64) + "data" + entry_bytes("x", 8, 4),
                       kFormat},
        BadArchiveCase{"EntryWithNegativeOffset", header_bytes(16, 64) + "data" + entry_bytes("x", -4, 4),
                       kFormat},
        BadArchiveCase{"HugeLengthOnASmallFile",
                       header_bytes(16, 64) + "data" + entry_bytes("x", 12, 0x7FFFFFF0), kFormat},
        // m.txt is to be replaced, but another entry shares its bytes or points into them.
        BadArchiveCase{"ReplacedMemberSharesItsData",
                       header_bytes(20, 128) + "datadata" + entry_bytes("m.txt", 12, 8) +
                           entry_bytes("twin", 12, 8),
                       kFormat},
        BadArchiveCase{"EntryPointsIntoTheReplacedMember",
                       header_bytes(20, 128) + "datadata" + entry_bytes("m.txt", 12, 8) +
                           entry_bytes("empty", 14, 0),
                       kFormat}),
    [](const auto& info) { return std::string(info.param.label); });

// Exit code 1 rather than 3: an archive that can't be opened ends the run, unlike a file argument
// that can't be opened, which is passed over.
TEST(BadArchiveTest, AMissingArchiveOrADirectoryCannotBeOpened)
{
    ScratchDir dir;
    ScopedChdir cd(dir.path());
    std::filesystem::create_directory("folder.pak");
    write_bytes("m.txt", "member");

    for (const std::string archive : {"missing.pak", "folder.pak"}) {
        const RunResult r = run_core({archive, "m.txt"}, 8192);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.out, updating(archive) + error("Coun't open file"));
    }
    // A missing archive must not be created as a side effect of trying to open it.
    EXPECT_FALSE(std::filesystem::exists("missing.pak"));
}

// Overlapping members that are not cut out are no reason to refuse the archive.
TEST(BadArchiveTest, MembersSharingDataAreKeptWhenNotReplaced)
{
    ScratchDir dir;
    ScopedChdir cd(dir.path());
    const std::string entries = entry_bytes("one", 12, 8) + entry_bytes("two", 12, 8);
    write_bytes("a.pak", header_bytes(20, 128) + "datadata" + entries);
    write_bytes("m.txt", "new");

    const RunResult r = run_core({"a.pak", "m.txt"}, 8192);

    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(read_bytes("a.pak"),
              header_bytes(23, 192) + "datadata" + "new" + entries + entry_bytes("m.txt", 20, 3));
}

// Cutting out an empty member moves nothing, so it may lie inside another member's data.
TEST(BadArchiveTest, AnEmptyMemberInsideAnotherCanBeReplaced)
{
    ScratchDir dir;
    ScopedChdir cd(dir.path());
    write_bytes("a.pak",
                header_bytes(20, 128) + "datadata" + entry_bytes("one", 12, 8) + entry_bytes("m.txt", 14, 0));
    write_bytes("m.txt", "new");

    const RunResult r = run_core({"a.pak", "m.txt"}, 8192);

    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, updating("a.pak") + removing("m.txt") + adding("m.txt"));
    EXPECT_EQ(read_bytes("a.pak"), header_bytes(23, 128) + "datadata" + "new" + entry_bytes("one", 12, 8) +
                                       entry_bytes("m.txt", 20, 3));
}

TEST(PassOverTest, AFileThatCannotBeOpenedIsPassedOverWithOneWarning)
{
    ScratchDir dir;
    ScopedChdir cd(dir.path());
    // The archive has a member gone.txt but the disk has no such file. The member must survive: an
    // old member may only be cut out when its replacement can be read.
    const Member kept{"gone.txt", pattern(40, 1)};
    write_bytes("a.pak", pak_bytes({kept}));
    std::filesystem::create_directory("folder");
    write_bytes("b.txt", "bee");

    const RunResult r = run_core({"a.pak", "gone.txt", "folder", "b.txt"}, 8192);

    // Exit code 3 means that the archive was updated but at least one file was passed over.
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(r.out, updating("a.pak") + adding("b.txt"));
    EXPECT_EQ(read_bytes("a.pak"), pak_bytes({kept, {"b.txt", "bee"}}));
    // Splits the error text into its first line and the rest. If there is no line end, find()
    // returns npos, adding 1 wraps to 0 and the piece is empty, so the expectations fail without
    // an exception.
    const std::string first = r.err.substr(0, r.err.find('\n') + 1);
    EXPECT_NE(first.find("\"gone.txt\""), std::string::npos) << r.err;
    const std::string second = r.err.substr(first.size());
    EXPECT_NE(second.find("\"folder\""), std::string::npos) << r.err;
    // Behind the two warnings exactly one closing line may follow, however many files were passed
    // over. The warnings themselves are checked only for the quoted name, not for their wording.
    EXPECT_EQ(r.err.substr(first.size() + second.find('\n') + 1), "bundlex: some files were not added\n");
}

TEST(PassOverTest, TheArchiveItselfIsPassedOverAsAFile)
{
    ScratchDir dir;
    ScopedChdir cd(dir.path());
    const Member old{"old.txt", pattern(40, 1)};
    write_bytes("a.pak", pak_bytes({old}));
    write_bytes("b.txt", "bee");

    // Both spellings name the file being updated. The second shows that comparing the argument
    // text with the archive's name isn't enough.
    const RunResult r = run_core({"a.pak", "a.pak", "./a.pak", "b.txt"}, 8192);

    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(r.out, updating("a.pak") + adding("b.txt"));
    EXPECT_EQ(read_bytes("a.pak"), pak_bytes({old, {"b.txt", "bee"}}));
    EXPECT_NE(r.err.find("\"a.pak\""), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\"./a.pak\""), std::string::npos) << r.err;
}

// File arguments take a shared lock: other readers do not keep them out, a writer's lock does.
TEST(LockTest, FileArgumentsShareTheirLockWithReaders)
{
    ScratchDir dir;
    ScopedChdir cd(dir.path());
    write_bytes("a.pak", header_bytes(12, 0));
    write_bytes("read.txt", "r");
    write_bytes("written.txt", "w");
    // Both locks are held until the test ends, thus during the whole run. The file locked with
    // LOCK_EX must be passed over with a warning; waiting for the lock would hang the test, as
    // nothing releases it meanwhile.
    HeldLock reader("read.txt", LOCK_SH);
    HeldLock writer("written.txt", LOCK_EX);

    const RunResult r = run_core({"a.pak", "read.txt", "written.txt"}, 8192);

    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(r.out, updating("a.pak") + adding("read.txt"));
    EXPECT_EQ(read_bytes("a.pak"), pak_bytes({{"read.txt", "r"}}));
    EXPECT_NE(r.err.find("\"written.txt\""), std::string::npos) << r.err;
}

TEST(LockTest, AnArchiveLockedByAnotherRunCannotBeOpened)
{
    ScratchDir dir;
    ScopedChdir cd(dir.path());
    const std::string before = pak_bytes({{"old.txt", "old"}});
    write_bytes("a.pak", before);
    write_bytes("b.txt", "bee");

    // A shared lock held by someone else is enough to keep the updater out, so it needs the
    // archive for itself alone. The lock object lives for one pass of the loop, which frees the
    // archive before the next kind is tried.
    for (const int operation : {LOCK_EX, LOCK_SH}) {
        HeldLock other("a.pak", operation);
        const RunResult r = run_core({"a.pak", "b.txt"}, 8192);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.out, updating("a.pak") + error("Coun't open file"));
        EXPECT_EQ(read_bytes("a.pak"), before);
    }
}

// Archives of just under 2 GiB, held sparse: the first member is a hole, the second, "small.bin",
// 40 bytes at the end of the data.
class LargeArchiveTest : public ::testing::Test {
protected:
    // 2147483647, the largest value of the signed 32-bit offsets and lengths in the header and the
    // entries. The tests apply it to the size of the whole file, directory included.
    static constexpr std::int64_t kLimit = 0x7FFFFFFF;
    static constexpr std::int32_t kSmall = 40;

    void SetUp() override { cd_ = std::make_unique<ScopedChdir>(dir_.path()); }

    // An archive whose data ends `room` bytes before the directory of one more entry would
    // reach the 2 GiB limit.
    static void make_archive(std::int64_t room)
    {
        // Three entries are reckoned although two are written: the third is the one a test adds.
        // With room 30 the directory starts at 2147483425 and the file ends 128 bytes later.
        // Adding 30 bytes and one entry then gives 2147483425 + 30 + 192 = 2147483647, exactly the
        // limit.
        const auto dir_offset = static_cast<std::int32_t>(kLimit - 3 * 64 - room);
        const std::string head = header_bytes(dir_offset, 128);
        const std::string small(kSmall, 's');
        const std::string entries = entry_bytes("big.bin", 12, dir_offset - kSmall - 12) +
                                    entry_bytes("small.bin", dir_offset - kSmall, kSmall);
        const int fd = ::open("a.pak", O_RDWR | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        // Only the header, the small member and the directory are written, each at its own offset.
        // The gap between them is never written and reads as zeros, so the file takes hardly any
        // disk space where sparse files are supported.
        ASSERT_EQ(::pwrite(fd, head.data(), head.size(), 0), 12);
        ASSERT_EQ(::pwrite(fd, small.data(), small.size(), dir_offset - kSmall), kSmall);
        ASSERT_EQ(::pwrite(fd, entries.data(), entries.size(), dir_offset), 128);
        ::close(fd);
    }

    // Returns the last `count` bytes of the archive. Together with read_prefix() it lets the tests
    // check both ends without loading 2 GiB into memory.
    static std::string tail(std::size_t count)
    {
        std::ifstream in("a.pak", std::ios::binary);
        in.seekg(-static_cast<std::streamoff>(count), std::ios::end);
        std::string bytes(count, '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(count));
        return bytes;
    }

    ScratchDir dir_;
    // Declared behind dir_, so it is destroyed first, while the scratch directory object still
    // exists.
    std::unique_ptr<ScopedChdir> cd_;
};

TEST_F(LargeArchiveTest, AnArchiveMayGrowToExactlyTheLimit)
{
    make_archive(30);
    write_bytes("fits.bin", std::string(30, 'f'));

    const RunResult r = run_core({"a.pak", "fits.bin"}, kDefaultBlockSize);

    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, updating("a.pak") + adding("fits.bin"));
    EXPECT_EQ(std::filesystem::file_size("a.pak"), static_cast<std::uintmax_t>(kLimit));
    // This is the directory's new offset. The old one lay 30 bytes lower, which is where fits.bin
    // starts and why the expected entries subtract 30 again.
    const auto dir_offset = static_cast<std::int32_t>(kLimit - 192);
    EXPECT_EQ(read_prefix("a.pak", 12), header_bytes(dir_offset, 192));
    EXPECT_EQ(tail(kSmall + 30 + 192), std::string(kSmall, 's') + std::string(30, 'f') +
                                           entry_bytes("big.bin", 12, dir_offset - 30 - kSmall - 12) +
                                           entry_bytes("small.bin", dir_offset - 30 - kSmall, kSmall) +
                                           entry_bytes("fits.bin", dir_offset - 30, 30));
}

// The files to create, in command line order with their sizes, and whether the update has to
// succeed with 30 bytes of room.
struct LimitCase {
    const char* label;
    std::vector<std::pair<std::string, std::size_t>> files;
    bool fits;
};

void PrintTo(const LimitCase& c, std::ostream* os)
{
    *os << c.label;
}

// LargeArchiveTest is already a gtest fixture, so only the parameter interface is added.
// TestWithParam would bring in a second ::testing::Test base.
class SizeLimitTest : public LargeArchiveTest, public ::testing::WithParamInterface<LimitCase> {};

// With 30 bytes of room, the files' sizes decide before the first write whether the update fits;
// a member that is replaced no longer counts.
TEST_P(SizeLimitTest, IsCheckedBeforeTheFirstWrite)
{
    const LimitCase& c = GetParam();
    make_archive(30);
    // The header and the last 168 bytes, small.bin and both entries, are kept from before the run
    // to show that a refusal left them alone.
    const std::string head = read_prefix("a.pak", 12);
    const std::string old_tail = tail(kSmall + 128);
    std::vector<std::string> args{"a.pak"};
    for (const auto& [name, size] : c.files) {
        write_bytes(name, std::string(size, 'x'));
        args.push_back(name);
    }

    const RunResult r = run_core(args, kDefaultBlockSize);

    if (c.fits) {
        EXPECT_EQ(r.exit_code, 0) << r.out;
        EXPECT_EQ(read_prefix("a.pak", 4), "PACK");
        EXPECT_LE(std::filesystem::file_size("a.pak"), static_cast<std::uintmax_t>(kLimit));
    } else {
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.out, updating("a.pak") + error("archive too large (max. 2 GiB)"));
        EXPECT_EQ(read_prefix("a.pak", 12), head);
        EXPECT_EQ(tail(kSmall + 128), old_tail);
        // The archive still has its old size: the limit less the 30 free bytes and the 64 of the
        // entry that wasn't added.
        EXPECT_EQ(std::filesystem::file_size("a.pak"), static_cast<std::uintmax_t>(kLimit - 30 - 64));
    }
    // Holds for both outcomes: neither a finished nor a refused update may leave a journal beside
    // the archive.
    EXPECT_FALSE(exists("a.pak.journal"));
}

// One file may use the 30 bytes, and each further new member costs another 64 for its entry.
// "part.bin" given twice counts once, with 25 bytes. Replacing small.bin keeps two entries:
// 2147483425 - 40 + 134 + 128 = 2147483647 just fits, and one byte more doesn't.
INSTANTIATE_TEST_SUITE_P(
    Room30, SizeLimitTest,
    ::testing::Values(LimitCase{"OneByteTooMany", {{"f.bin", 31}}, false},
                      LimitCase{"ThreeFilesTooMany", {{"a", 10}, {"b", 10}, {"c", 11}}, false},
                      LimitCase{"SecondCopyReplacesTheFirst", {{"part.bin", 20}, {"PART.BIN", 25}}, true},
                      // 30 bytes of room, 64 for the entry that is not added, 40 freed.
                      LimitCase{"ReplacingAMemberFreesItsBytes", {{"small.bin", 30 + 64 + 40}}, true},
                      LimitCase{"ReplacingAMemberByOneByteMore", {{"small.bin", 30 + 64 + 40 + 1}}, false}),
    [](const auto& info) { return std::string(info.param.label); });

// The journal's checksums are taken in blocks of one run's buffer size and checked in another's:
// pieces of any size must give the value of the bytes at once, and any changed byte another.
TEST(ChecksumTest, PiecesOfAnySizeGiveTheValueOfTheWhole)
{
    const std::string text = pattern(1000, 3);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::uint64_t whole = checksum(bytes, text.size());
    // The sizes lie below, at and above 8 and 32 and mostly don't divide 1000, so the last piece
    // is often shorter: 999 leaves a piece of one byte. The std::min keeps that piece inside the
    // text.
    for (const std::size_t piece : {1, 3, 7, 8, 31, 32, 33, 64, 999}) {
        Checksum sum;
        for (std::size_t at = 0; at < text.size(); at += piece)
            sum.update(bytes + at, std::min(piece, text.size() - at));
        EXPECT_EQ(sum.value(), whole) << "pieces of " << piece;
    }
    // Flipping the lowest bit surely changes the byte. The positions include the first and the
    // last byte, so skipping either end of the input would show.
    for (const std::size_t at : {0, 7, 31, 32, 500, 999}) {
        std::string changed = text;
        changed[at] = static_cast<char>(changed[at] ^ 1);
        EXPECT_NE(checksum(reinterpret_cast<const unsigned char*>(changed.data()), changed.size()), whole)
            << at;
    }
    // Leaving off the last byte must change the value too, so that a shortened input isn't taken
    // for the whole one.
    EXPECT_NE(checksum(bytes, text.size() - 1), whole);
}

} // namespace
} // namespace bundlex
