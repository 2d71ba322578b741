// The verbs beside the update: --list against a reader of the tests' own, --verify on damaged
// archives, --extract with hostile names, --create and the round trip through both, folder
// arguments, and the usage errors.
#include "command_line.h"
#include "pak_test_support.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>

namespace bundlex {
namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// Most cases drive the program inside this process: the arguments go to run_command_line and both
// output streams land in strings, so a case can compare exit code, output and errors exactly.
// Running in-process also means that relative names follow the test's own working folder, which is
// why ScopedChdir is enough, and that the process's read counter covers the run. The two kill
// tests use run_program instead, because a process that is killed cannot be the one that checks
// the result.
RunResult run_cli(const std::vector<std::string>& args)
{
    std::ostringstream out;
    std::ostringstream err;
    RunResult r;
    r.exit_code = run_command_line(args, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// The tests' own reader: what --list must print for `bytes`, read straight from the layout.
std::string reference_listing(const std::string& bytes, bool with_crc)
{
    // Builds a little-endian 32-bit value byte by byte, so the host's byte order plays no part: 2c
    // 01 00 00 gives 0x2c + (1 << 8) = 300. The cast to unsigned char keeps bytes from 0x80 up
    // from being sign-extended over the higher ones, and at() throws if the layout points past the
    // end.
    const auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i)
            v |= std::uint32_t{static_cast<unsigned char>(bytes.at(at + i))} << (8 * i);
        return static_cast<std::int32_t>(v);
    };
    // The header holds the directory's offset at byte 4 and its length at byte 8. The division
    // drops an incomplete last entry: a length of 74 gives one entry, and the 10 bytes over are
    // ignored.
    const std::size_t dir = static_cast<std::size_t>(u32(4));
    const std::size_t count = static_cast<std::size_t>(u32(8)) / 64;
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        // An entry is 64 bytes: a name field of 56, then the data offset at 56 and the length at
        // 60.
        const std::size_t at = dir + 64 * i;
        const std::string field = bytes.substr(at, 56);
        const std::int32_t offset = u32(at + 56);
        const std::int32_t length = u32(at + 60);
        // If the field has no zero, find returns npos and substr takes all 56 bytes, so a
        // full-width name is listed whole. The length is printed before the offset, the reverse of
        // their order in the entry.
        text +=
            field.substr(0, field.find('\0')) + "\t" + std::to_string(length) + "\t" + std::to_string(offset);
        if (with_crc) {
            const std::string data =
                bytes.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
            char hex[16];
            // The width of 08 keeps leading zeros, so the column is eight lower-case digits for
            // every member; a member of no bytes gives 00000000.
            std::snprintf(
                hex, sizeof hex, "%08lx",
                ::crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
            text += std::string("\t") + hex;
        }
        text += "\n";
    }
    return text;
}

// An archive with an unusual layout that must still list without complaint. The label also becomes
// the name of the test instance.
struct OddArchive {
    const char* label;
    std::string bytes;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failure would show the archive as raw binary.
void PrintTo(const OddArchive& c, std::ostream* os)
{
    *os << c.label;
}

// The offsets are worked out by hand from the 12-byte header. With the directory in front, 12 + 2
// * 64 = 140 is where "hello" starts and 145 is where "abc" starts. With the data in front, the
// directory begins at 12 plus the data length, such as 20 after eight bytes. Changing any piece of
// data means recomputing the numbers beside it.
std::vector<OddArchive> odd_archives()
{
    // 55 characters and the terminating zero fill the name field exactly; this is the longest name
    // that still has its zero. The 56-character name is joined to its offset and length by hand,
    // in the order the entry stores them.
    const std::string name55(55, 'n');
    const std::string name56(56, 'z'); // no terminating zero
    return {
        {"Empty", header_bytes(12, 0)},
        {"Ordinary", pak_bytes({{"players/male/grunt.pcx", pattern(300, 1)}, {"a.wav", pattern(7, 2)}})},
        {"DirectoryInFrontOfTheData", header_bytes(12, 128) + entry_bytes("x.txt", 140, 5) +
                                          entry_bytes("y.txt", 145, 3) + "hello" + "abc"},
        {"ZeroLengthAndSharedData", header_bytes(20, 192) + "12345678" + entry_bytes("empty", 12, 0) +
                                        entry_bytes("one", 12, 8) + entry_bytes("ONE", 12, 8)},
        {"LongestNameAndNoZero",
         header_bytes(14, 128) + "ab" + entry_bytes(name55, 12, 1) + name56 + le32(13) + le32(1)},
        {"RemainderAndStrayBytes", header_bytes(15, 64 + 10) + "abc" + entry_bytes("s p a c e.txt", 12, 3) +
                                       std::string(10, 'r') + "tail"},
        {"EightBitNames", pak_bytes({{"\xe9t\xe9/\xff.bin", "x"}, {"tab\there", "y"}})},
    };
}

// The instances run as Archives/ListTest. The plain TEST of the same name further down does not
// derive from this fixture and has no parameter.
class ListTest : public ::testing::TestWithParam<OddArchive> {};

// The two rounds also cover both spellings of the verb and an option placed after the archive.
TEST_P(ListTest, AgreesWithTheReferenceReader)
{
    ScratchDir dir;
    write_bytes(dir / "a.pak", GetParam().bytes);
    for (const bool with_crc : {false, true}) {
        // The expected text comes from reference_listing and not from the program's own reader, so
        // a mistake in that reader cannot hide in both sides of the comparison.
        const RunResult r =
            with_crc ? run_cli({"-l", dir / "a.pak", "--long"}) : run_cli({"--list", dir / "a.pak"});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.out, reference_listing(GetParam().bytes, with_crc));
        EXPECT_EQ(r.err, "");
    }
}

// The label becomes part of the test name, so each one must be unique within the list and consist
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(Archives, ListTest, ::testing::ValuesIn(odd_archives()),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(ListTest, ANotValidArchiveIsRefusedWithItsReason)
{
    ScratchDir dir;
    // The first text is longer than 12 bytes, so only its beginning can be at fault, while "PACK"
    // alone has the right beginning but no room for the two numbers. In the third, a directory of
    // 640 bytes at 12 would end at 652 in a file of 12 bytes.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"PK\3\4 something else", "not a PACK file: \"" + dir / "a.pak" + "\": does not begin with PACK"},
        {"PACK", "not a PACK file: \"" + dir / "a.pak" + "\": shorter than a header"},
        {header_bytes(12, 640), "file format error: \"" + dir / "a.pak" + "\": directory out of place"},
    };
    for (const auto& [bytes, reason] : cases) {
        write_bytes(dir / "a.pak", bytes);
        const RunResult r = run_cli({"--list", dir / "a.pak"});
        EXPECT_EQ(r.exit_code, 1);
        // A refused archive prints nothing to the output, so a caller never gets part of a
        // listing.
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "bundlex: " + reason + "\n");
    }
    // An update that was interrupted leaves the header zero and its journal beside the archive.
    write_bytes(dir / "a.pak", std::string(12, '\0') + "data");
    write_bytes(dir / "a.pak.journal", "j");
    for (const char* verb : {"--list", "--verify"}) {
        // Output and errors are searched together, so the check holds for both verbs whichever
        // stream each uses for the message.
        const RunResult r = run_cli({verb, dir / "a.pak"});
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_NE((r.out + r.err).find("an update of it was interrupted, and the next update finishes it"),
                  std::string::npos)
            << r.out << r.err;
    }
    // The next archive is written under the same name, and a journal left beside it would make it
    // look interrupted again.
    std::filesystem::remove(dir / "a.pak.journal");

    // A member whose bytes are not there is listed, but has no checksum.
    write_bytes(dir / "a.pak", header_bytes(12, 64) + entry_bytes("far.txt", 1000, 10));
    // The file is 12 + 64 = 76 bytes and its directory is in place, so only the member at 1000 is
    // unreachable. The line is still printed, with "-" in the checksum column, and the exit code
    // becomes 1.
    const RunResult r = run_cli({"--list", "--long", dir / "a.pak"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "far.txt\t10\t1000\t-\n");
    EXPECT_NE(r.err.find("\"far.txt\": lies outside the file"), std::string::npos) << r.err;
}

// The number of problems matters as well as their text: it decides the expected exit code and the
// count in the closing line. A new case must therefore give one string for every problem reported,
// no more and no fewer.
struct VerifyCase {
    const char* label;
    std::string bytes;
    std::vector<std::string> problems; // each found in the output; none: the archive is sound
};

void PrintTo(const VerifyCase& c, std::ostream* os)
{
    *os << c.label;
}

class VerifyTest : public ::testing::TestWithParam<VerifyCase> {};

// Each archive is verified with and without --data, and both runs must find the same problems and
// give the same count.
TEST_P(VerifyTest, ListsEveryProblem)
{
    const VerifyCase& c = GetParam();
    ScratchDir dir;
    write_bytes(dir / "a.pak", c.bytes);
    // The empty string stands for no extra option; it is left out of the arguments, as an empty
    // argument would still count as one.
    for (const char* data : {"", "--data"}) {
        std::vector<std::string> args{"--verify", dir / "a.pak"};
        if (*data != '\0')
            args.push_back(data);
        const RunResult r = run_cli(args);
        EXPECT_EQ(r.exit_code, c.problems.empty() ? 0 : 1) << r.out;
        EXPECT_TRUE(r.out.starts_with("Verifying: " + dir / "a.pak" + "\n")) << r.out;
        for (const std::string& problem : c.problems)
            EXPECT_NE(r.out.find(problem), std::string::npos) << problem << " in\n" << r.out;
        // The closing line is looked for with two spaces in front, so "13 problems" cannot pass
        // for "3 problems". One problem takes the singular.
        const std::string last =
            c.problems.empty()
                ? "sound:"
                : std::to_string(c.problems.size()) + (c.problems.size() == 1 ? " problem\n" : " problems\n");
        EXPECT_NE(r.out.find("  " + last), std::string::npos) << r.out;
    }
}

// Every expected message quotes offsets and sizes that follow from how the bytes are joined, so
// the layout and the text must be changed together. Where a case is about one fault, the rest of
// the archive is kept in order, because any further problem would alter the count.
std::vector<VerifyCase> verify_cases()
{
    // Three members of four bytes that fill 12 to 24 without a gap or an overlap. They are the
    // sound part of the last case, whose fourth entry starts at 0 and repeats the name of the
    // first, and whose directory length is 4 * 64 + 8 = 264.
    const std::string dir3 = entry_bytes("a", 12, 4) + entry_bytes("b", 16, 4) + entry_bytes("c", 20, 4);
    // "PACK\1\0" becomes a string through a char pointer and stops at the zero, hence 5 bytes. In
    // Overlapping, a covers 12 to 18, b 16 to 24 and c 20 to 22: c meets b but not a, and b ends
    // exactly where the directory begins, which is no overlap. Entries are numbered from 1 and
    // names compare without regard to case, so "skin.PCX" is the same as entry 1.
    return {
        {"Sound", pak_bytes({{"a.txt", "aaa"}, {"b/c.txt", "cc"}}), {}},
        {"SoundEmpty", header_bytes(12, 0), {}},
        {"SoundWithTheDirectoryFirst", header_bytes(12, 64) + entry_bytes("x", 76, 2) + "xy", {}},
        {"ShorterThanAHeader", "PACK\1\0", {"shorter than a header (5 bytes)"}},
        {"NotPack", "PACX" + le32(12) + le32(0), {"does not begin with PACK"}},
        {"DirectoryPastTheEnd",
         header_bytes(12, 128) + entry_bytes("a", 12, 1),
         {"directory (offset 12, 128 bytes) lies outside the file (76 bytes)"}},
        {"DirectoryInTheHeader",
         header_bytes(4, 64) + std::string(64, '\0'),
         {"directory (offset 4, 64 bytes) lies outside the file"}},
        {"NotAMultipleOf64",
         header_bytes(16, 70) + "abcd" + entry_bytes("a", 12, 4) + "123456",
         {"directory length 70 is not a multiple of 64"}},
        {"MemberPastTheEnd",
         header_bytes(16, 64) + "abcd" + entry_bytes("a", 12, 100),
         {"member \"a\" (offset 12, 100 bytes): ends past the end of the file (80 bytes)"}},
        {"MemberInTheHeader",
         header_bytes(16, 64) + "abcd" + entry_bytes("a", 4, 4),
         {"member \"a\" (offset 4, 4 bytes): starts inside the header"}},
        {"NegativeLength", header_bytes(16, 64) + "abcd" + entry_bytes("a", 12, -4), {"negative length"}},
        {"Overlapping",
         header_bytes(24, 192) + "0123456789ab" + entry_bytes("a", 12, 6) + entry_bytes("b", 16, 8) +
             entry_bytes("c", 20, 2),
         {"member \"b\" (offset 16, 8 bytes): overlaps member \"a\" (offset 12, 6 bytes)",
          "member \"c\" (offset 20, 2 bytes): overlaps member \"b\" (offset 16, 8 bytes)"}},
        {"OverTheDirectory",
         header_bytes(16, 64) + "abcd" + entry_bytes("a", 12, 40),
         {"member \"a\" (offset 12, 40 bytes): overlaps the directory"}},
        {"NameWithoutItsZero",
         header_bytes(16, 64) + "abcd" + std::string(56, 'q') + le32(12) + le32(4),
         {"name has no terminating zero"}},
        {"DuplicateNames",
         header_bytes(24, 192) + "abcdefghijkl" + entry_bytes("Skin.pcx", 12, 4) + entry_bytes("x", 16, 4) +
             entry_bytes("skin.PCX", 20, 4),
         {"member \"skin.PCX\" (offset 20, 4 bytes): same name as entry 1"}},
        {"EveryProblemAtOnce",
         header_bytes(24, 4 * 64 + 8) + "abcdefghijkl" + dir3 + entry_bytes("a", 0, 3) + std::string(8, '\0'),
         {"directory length 264 is not a multiple of 64",
          "member \"a\" (offset 0, 3 bytes): starts inside the header",
          "member \"a\" (offset 0, 3 bytes): same name as entry 1"}},
    };
}

INSTANTIATE_TEST_SUITE_P(Archives, VerifyTest, ::testing::ValuesIn(verify_cases()),
                         [](const auto& info) { return std::string(info.param.label); });

// The bytes this process has read through system calls so far.
std::int64_t bytes_read_so_far()
{
    // The rchar counter on Linux includes reads served from the page cache, so the result does not
    // depend on whether the archive is already in memory. Bytes reached through a memory mapping
    // would not be counted.
    const std::string io = read_bytes("/proc/self/io");
    const std::size_t at = io.find("rchar: ");
    // The 7 skips "rchar: " and stoll stops at the end of the line. A result of -1 tells the
    // caller that the counter is not available.
    return at == std::string::npos ? -1 : std::stoll(io.substr(at + 7));
}

// The big member makes the two cases impossible to confuse: without --data the limit is 12 + 128 +
// 1024 = 1164 bytes, with it at least 4194304 must be read.
TEST(VerifyTest, ReadsOnlyTheHeaderAndTheDirectoryUnlessData)
{
    ScratchDir dir;
    const std::vector<Member> members{{"big.bin", pattern(4 << 20, 1)}, {"small.txt", "s"}};
    write_bytes(dir / "a.pak", pak_bytes(members));
    for (const bool data : {false, true}) {
        std::vector<std::string> args{"--verify", dir / "a.pak"};
        if (data)
            args.push_back("--data");
        // Taken after the archive is written and directly before the run, so that only the run and
        // the reading of the counter lie between the two values.
        const std::int64_t before = bytes_read_so_far();
        ASSERT_GE(before, 0) << "no /proc/self/io";
        const RunResult r = run_cli(args);
        const std::int64_t read = bytes_read_so_far() - before;
        EXPECT_EQ(r.exit_code, 0) << r.out;
        // Reading /proc/self/io itself counts too: a few hundred bytes.
        if (data)
            EXPECT_GE(read, 4 << 20);
        else
            EXPECT_LE(read, 12 + 2 * 64 + 1024) << "read more than the header and the directory";
    }
}

// Every file below `root`, as paths relative to it.
std::set<std::string> files_below(const std::string& root)
{
    std::set<std::string> files;
    // The iterator does not descend into links to folders, so a link that points back up the tree
    // cannot cause an endless walk. is_directory follows links, so such a link is not reported as
    // a file either.
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (!e.is_directory())
            files.insert(fs::relative(e.path(), root).string());
    return files;
}

TEST(ExtractTest, ExtractThenCreateGivesBackEveryMemberByteForByte)
{
    ScratchDir dir;
    // The sizes include an empty member and one of a megabyte, and three folders have to be made
    // on the way.
    const std::vector<Member> members{{"players/male/grunt.pcx", pattern(70000, 1)},
                                      {"players/male/grunt_i.pcx", pattern(8192, 2)},
                                      {"empty.txt", ""},
                                      {"sound/player/male/pain25_1.wav", pattern(1 << 20, 3)},
                                      {"maps/base1.bsp", pattern(3000, 4)}};
    write_bytes(dir / "a.pak", pak_bytes(members));

    const RunResult x = run_cli({"--extract", dir / "a.pak", "-C", dir / "out"});
    ASSERT_EQ(x.exit_code, 0) << x.err;
    EXPECT_EQ(x.err, "");
    for (const Member& m : members)
        EXPECT_TRUE(read_bytes(dir / "out/" + m.name) == m.data) << m.name;
    // The members have distinct names, so any additional file would raise the count.
    EXPECT_EQ(files_below(dir / "out").size(), members.size()) << "no temporaries are left";

    // The names on the command line become the member names, so --create has to run from inside
    // the extracted folder. The archive is named through dir, which keeps it out of that folder.
    ScopedChdir cd(dir / "out");
    std::vector<std::string> args{"--create", dir / "b.pak"};
    for (const Member& m : members)
        args.push_back(m.name);
    const RunResult c = run_cli(args);
    ASSERT_EQ(c.exit_code, 0) << c.err;
    // Passing the files in directory order must give the same archive byte for byte, header and
    // directory included. Comparing inside EXPECT_TRUE keeps a failure from printing megabytes.
    EXPECT_TRUE(read_bytes(dir / "b.pak") == pak_bytes(members));
    EXPECT_EQ(c.out, "Creating: " + dir / "b.pak" +
                         "\n  adding: players/male/grunt.pcx\n  adding: players/male/grunt_i.pcx\n  adding: "
                         "empty.txt\n  adding: sound/player/male/pain25_1.wav\n  adding: maps/base1.bsp\n");
}

TEST(ExtractTest, NamesAndPatternsChooseTheMembers)
{
    ScratchDir dir;
    write_bytes(dir / "a.pak", pak_bytes({{"players/male/a.pcx", "a"},
                                          {"players/female/b.pcx", "b"},
                                          {"players/male/c.wav", "c"},
                                          {"readme.txt", "r"}}));
    // The pattern matches without regard to case, and its star also spans a slash: it takes in
    // "male/a" and "female/b". A pattern that matches nothing gives a warning and exit code 3, but
    // the other members are still extracted.
    const RunResult r =
        run_cli({"-x", dir / "a.pak", "PLAYERS/*.PCX", "readme.txt", "nothing*", "-C", dir / "out"});
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(files_below(dir / "out"),
              (std::set<std::string>{"players/male/a.pcx", "players/female/b.pcx", "readme.txt"}));
    EXPECT_EQ(r.err, "warning: \"nothing*\": no member matches, not extracted\n");
}

TEST(ExtractTest, AnExistingFileIsKeptUnlessForced)
{
    ScratchDir dir;
    write_bytes(dir / "a.pak", pak_bytes({{"a.txt", "new"}, {"b.txt", "bee"}}));
    fs::create_directory(dir / "out");
    write_bytes(dir / "out/a.txt", "old");

    const RunResult kept = run_cli({"-x", dir / "a.pak", "-C", dir / "out"});
    // Exit code 3 means that the work was done in part: a.txt is left as it was, and b.txt is
    // extracted all the same.
    EXPECT_EQ(kept.exit_code, 3);
    EXPECT_EQ(read_bytes(dir / "out/a.txt"), "old");
    EXPECT_EQ(read_bytes(dir / "out/b.txt"), "bee");
    EXPECT_NE(kept.err.find("\"a.txt\": the file exists"), std::string::npos) << kept.err;

    const RunResult forced = run_cli({"-x", dir / "a.pak", "-C", dir / "out", "--force"});
    EXPECT_EQ(forced.exit_code, 0) << forced.err;
    EXPECT_EQ(read_bytes(dir / "out/a.txt"), "new");
    // A name given twice in the archive: the first is kept, or with --force the second (the one
    // the update would find) is taken.
    write_bytes(dir / "twice.pak", pak_bytes({{"t.txt", "first"}, {"./t.txt", "second"}}));
    // "./t.txt" and "t.txt" lead to the same file, so the second member meets the file that this
    // very run has just written, and the rule for existing files applies to it.
    const RunResult once = run_cli({"-x", dir / "twice.pak", "-C", dir / "twice"});
    EXPECT_EQ(once.exit_code, 3);
    EXPECT_EQ(read_bytes(dir / "twice/t.txt"), "first");
    // Starting again from no folder shows that --force lets a later member replace one written
    // earlier in the same run.
    fs::remove_all(dir / "twice");
    const RunResult both = run_cli({"-x", dir / "twice.pak", "-C", dir / "twice", "--force"});
    EXPECT_EQ(both.exit_code, 0) << both.err;
    EXPECT_EQ(read_bytes(dir / "twice/t.txt"), "second");
    EXPECT_EQ(files_below(dir / "twice"), std::set<std::string>{"t.txt"});
}

// Names that an extractor trusting them would write outside its folder, each beside a good one.
TEST(ExtractTest, HostileNamesNeverWriteOutsideTheFolder)
{
    ScratchDir dir;
    // Two links are laid out beforehand: out/link leads to the sibling folder outside, and
    // out/inside/up leads back to out itself. The second stays within the folder and must be
    // refused too, since no link is followed on the way to a member.
    fs::create_directories(dir / "out/inside");
    fs::create_directories(dir / "outside");
    fs::create_directory_symlink(dir / "outside", dir / "out/link");
    fs::create_directory_symlink("..", dir / "out/inside/up");
    write_bytes(dir / "out/afile", "f");
    // Each name is paired with a part of its warning. The first is made absolute by its leading
    // slash, and it must fit the 56-byte name field for the warning to show it whole. In the
    // third, "a/.." cancels out and the remaining ".." climbs above the folder.
    const std::vector<std::pair<std::string, std::string>> hostile{
        {"/" + (dir / "outside/abs.txt").substr(1), "would be written outside the folder"},
        {"../outside/dots.txt", "would be written outside the folder"},
        {"a/../../outside/deep.txt", "would be written outside the folder"},
        {"link/through.txt", "\"link\" is a link or a file"},
        {"inside/up/up.txt", "\"up\" is a link or a file"},
        {"afile/under.txt", "\"afile\" is a link or a file"},
        {"folder/", "has no file name"},
        {".", "has no file name"},
    };
    // The good member shows that refusing the others does not stop the extraction.
    std::vector<Member> members{{"good/one.txt", "good"}};
    for (const auto& [name, why] : hostile)
        members.push_back({name, "evil"});
    std::string archive = pak_bytes(members);
    // One more without its terminating zero.
    const std::string unterminated = "../" + std::string(53, 'u');
    // The directory is the last part of the archive, so an entry can be added at its end. The data
    // does not move, so the directory offset stays the old size less 9 * 64, while its length
    // grows to 10 * 64. substr(12) drops the old header in favour of the new one. The added name
    // is 3 + 53 = 56 characters and fills its field.
    archive = header_bytes(static_cast<std::int32_t>(archive.size()) -
                               static_cast<std::int32_t>(members.size()) * 64,
                           static_cast<std::int32_t>(members.size() + 1) * 64) +
              archive.substr(12) + unterminated + le32(12) + le32(4);
    write_bytes(dir / "a.pak", archive);
    // The set covers the whole scratch folder, both the target and its sibling, so a stray file in
    // either shows up in the later comparison.
    const std::set<std::string> outside_before = files_below(dir.path());

    // The second round shows that --force permits replacing a file but lifts none of the refusals.
    for (const char* force : {"", "--force"}) {
        std::vector<std::string> args{"--extract", dir / "a.pak", "-C", dir / "out"};
        if (*force != '\0')
            args.push_back(force);
        const RunResult r = run_cli(args);
        EXPECT_EQ(r.exit_code, 3);
        for (const auto& [name, why] : hostile) {
            const std::string line = "warning: \"" + name + "\": ";
            const std::size_t at = r.err.find(line);
            ASSERT_NE(at, std::string::npos) << name << " in\n" << r.err;
            // Only the rest of this name's own line is searched, so the reason given for another
            // name cannot satisfy the check.
            EXPECT_NE(r.err.substr(at, r.err.find('\n', at) - at).find(why), std::string::npos) << r.err;
        }
        EXPECT_NE(r.err.find("no terminating zero"), std::string::npos) << r.err;
        EXPECT_EQ(read_bytes(dir / "out/good/one.txt"), "good");
        std::set<std::string> now = files_below(dir.path());
        // The good member is the one file the run may add; with it taken out, the folder must look
        // as before.
        now.erase("out/good/one.txt");
        EXPECT_EQ(now, outside_before) << "a file was written where it must not be";
    }
}

TEST(CreateTest, AnExistingArchiveIsReplacedOnlyWhenForced)
{
    ScratchDir dir;
    ScopedChdir cd(dir.path());
    write_bytes("a.pak", "anything");
    write_bytes("x.txt", "ex");

    // The refusal is exit code 1 and not 3, because nothing was done, and the old file keeps its
    // bytes even though it is not an archive.
    const RunResult refused = run_cli({"--create", "a.pak", "x.txt"});
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_EQ(refused.out, "Creating: a.pak\n  ERROR: archive exists.\n");
    EXPECT_EQ(read_bytes("a.pak"), "anything");

    const RunResult forced = run_cli({"--create", "a.pak", "x.txt", "--force"});
    EXPECT_EQ(forced.exit_code, 0) << forced.err;
    EXPECT_EQ(read_bytes("a.pak"), pak_bytes({{"x.txt", "ex"}}));

    // Not while an interrupted update's journal lies beside it.
    write_bytes("a.pak.journal", "j");
    // --force does not override the journal, and the archive keeps the content from the step
    // before.
    EXPECT_EQ(run_cli({"--create", "a.pak", "x.txt", "--force"}).exit_code, 1);
    EXPECT_EQ(read_bytes("a.pak"), pak_bytes({{"x.txt", "ex"}}));
}

TEST(CreateTest, NamesFollowTheUpdatesRuleAndTheLaterFileOfANameWins)
{
    ScratchDir dir;
    ScopedChdir cd(dir.path());
    fs::create_directories("Players/Male");
    write_bytes("Players/Male/Skin.PCX", "first");
    write_bytes("skin2.pcx", "second");
    fs::create_directories("players/male");
    write_bytes("players/male/skin.pcx", "last");

    // The first and third files are separate on disk but share one name when case is ignored. The
    // later one wins and also takes the later place, so skin2.pcx comes first in the archive. The
    // file that does not exist costs only a warning and exit code 3.
    const RunResult r = run_cli(
        {"--create", "a.pak", "Players/Male/Skin.PCX", "skin2.pcx", "players/male/skin.pcx", "missing.txt"});
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(read_bytes("a.pak"), pak_bytes({{"skin2.pcx", "second"}, {"players/male/skin.pcx", "last"}}));
    EXPECT_NE(r.err.find("\"missing.txt\""), std::string::npos) << r.err;

    // A name the update refuses is refused before anything is written.
    for (const std::string& bad : {std::string(56, 'n'), std::string("../up.txt")}) {
        write_bytes(dir / "n", "x");
        const RunResult refused = run_cli({"--create", "b.pak", bad});
        EXPECT_EQ(refused.exit_code, 1) << bad;
        EXPECT_FALSE(exists("b.pak"));
    }
    // The complete list of files shows that neither the successful run nor the refused ones left a
    // temporary behind.
    EXPECT_EQ(files_below("."), (std::set<std::string>{"Players/Male/Skin.PCX", "skin2.pcx",
                                                       "players/male/skin.pcx", "a.pak", "n"}));
}

// A killed --create leaves no archive or a whole one, and the next run removes its temporary.
TEST(CreateTest, AKilledCreateLeavesNoArchiveOrAWholeOne)
{
    ScratchDir dir;
    std::vector<Member> members;
    // The three-digit numbers make sorted order the same as the order of creation, which the
    // comparison needs because the folder is given as one argument. The sizes run from 2000 to
    // 31003 bytes, about 5 MB in all, so that a run lasts long enough to be interrupted.
    for (int i = 0; i < 300; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "src/f%03d.bin", i);
        members.push_back({name, pattern(static_cast<std::size_t>(2000 + 97 * i), static_cast<unsigned>(i))});
        fs::create_directories(fs::path(dir / name).parent_path());
        write_bytes(dir / name, members.back().data);
    }
    const std::string whole = pak_bytes(members);
    SpawnOptions options;
    options.working_dir = dir.path();
    // An undisturbed run gives the time scale, so the kill moments fit fast and slow machines
    // alike.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(run_program({"--create", "a.pak", "src"}, options).exit_code, 0);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(read_bytes(dir / "a.pak") == whole);

    std::mt19937 random(26);
    // The factor goes up to 1.2 so that some kills can fall at or after the end: if a run took 50
    // ms, the delay lies between 0 and 60 ms. The fixed seed repeats the factors, but not the
    // exact point a run has reached.
    std::uniform_real_distribution<double> when(0.0, 1.2);
    int killed = 0;
    for (int round = 0; round < 25; ++round) {
        // Without this the next run would be refused because the archive exists.
        fs::remove(dir / "a.pak");
        SpawnOptions kill = options;
        kill.kill_after_seconds = took * when(random);
        const RunResult r = run_program({"--create", "a.pak", "src"}, kill);
        killed += r.exit_code == kKilled;
        // An archive that is there must be whole even if the run was killed, and it may be absent
        // only if the run was killed.
        if (exists(dir / "a.pak"))
            EXPECT_TRUE(read_bytes(dir / "a.pak") == whole) << "round " << round << ": a broken archive";
        else
            EXPECT_EQ(r.exit_code, kKilled) << r.out << r.err;
    }
    // If every run had finished in time, the checks above would have passed without testing an
    // interruption.
    EXPECT_GT(killed, 0) << "no run was killed before it ended";

    fs::remove(dir / "a.pak");
    // This run must also clear away what the killed ones left, so that only the archive and the
    // source folder remain.
    ASSERT_EQ(run_program({"--create", "a.pak", "src"}, options).exit_code, 0);
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_TRUE(e.path().filename() == "a.pak" || e.path().filename() == "src") << e.path() << " is left";
}

// A killed --extract leaves every file it wrote whole: a member's name holds its bytes or is
// not there (only temporaries may be left).
TEST(ExtractTest, AKilledExtractLeavesEveryFileWholeOrAbsent)
{
    ScratchDir dir;
    std::vector<Member> members;
    // The members are spread over seven folders, d0 to d6, and grow from 3000 to 42169 bytes, so a
    // kill can fall between folders, between files or within one.
    for (int i = 0; i < 300; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "d%d/f%03d.bin", i % 7, i);
        members.push_back(
            {name, pattern(static_cast<std::size_t>(3000 + 131 * i), static_cast<unsigned>(i))});
    }
    write_bytes(dir / "a.pak", pak_bytes(members));
    SpawnOptions options;
    options.working_dir = dir.path();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(run_program({"--extract", "a.pak", "-C", "out"}, options).exit_code, 0);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::mt19937 random(7);
    std::uniform_real_distribution<double> when(0.0, 1.2);
    int killed = 0;
    for (int round = 0; round < 20; ++round) {
        fs::remove_all(dir / "out");
        SpawnOptions kill = options;
        kill.kill_after_seconds = took * when(random);
        killed += run_program({"--extract", "a.pak", "-C", "out"}, kill).exit_code == kKilled;
        // A run killed before it made the folder has nothing to check.
        if (!exists(dir / "out"))
            continue;
        for (const Member& m : members) {
            if (exists(dir / "out/" + m.name)) {
                EXPECT_TRUE(read_bytes(dir / "out/" + m.name) == m.data)
                    << "round " << round << ": " << m.name;
            }
        }
        // The members are checked by name above; this pass looks at everything else, and accepts
        // only names that begin with a dot and end in ".part".
        for (const std::string& file : files_below(dir / "out")) {
            const std::string base = fs::path(file).filename().string();
            EXPECT_TRUE(base.ends_with(".bin") || (base.starts_with(".") && base.ends_with(".part"))) << file;
        }
    }
    EXPECT_GT(killed, 0) << "no run was killed before it ended";

    // The next run removes the temporaries a killed one left for the files it writes, and only
    // those.
    fs::create_directories(dir / "out/d0");
    // d0/f000.bin is a member, so its temporary with a number in the middle is removed. The second
    // has "x" in place of the number and the third belongs to no member, so both must stay.
    for (const char* name : {".f000.bin.123456.part", ".f000.bin.x.part", ".notmine.bin.77.part"})
        write_bytes(dir / ("out/d0/" + std::string(name)), "left");
    // --force is needed because the last killed round may have left finished members, which would
    // otherwise be kept and give exit code 3.
    ASSERT_EQ(run_program({"--extract", "a.pak", "-C", "out", "--force"}, options).exit_code, 0);
    EXPECT_FALSE(exists(dir / "out/d0/.f000.bin.123456.part"));
    EXPECT_TRUE(exists(dir / "out/d0/.f000.bin.x.part"));
    EXPECT_TRUE(exists(dir / "out/d0/.notmine.bin.77.part"));
}

TEST(FolderArgumentTest, AFolderAddsTheFilesBelowItInSortedOrder)
{
    ScratchDir dir;
    ScopedChdir cd(dir.path());
    fs::create_directories("skins/b");
    fs::create_directories("skins/a/deep");
    fs::create_directories("elsewhere");
    write_bytes("skins/b/2.pcx", "b2");
    write_bytes("skins/a/deep/1.pcx", "a1");
    write_bytes("skins/a.pcx", "a");
    write_bytes("skins/Z.PCX", "z");
    write_bytes("elsewhere/secret", "s");
    // Link targets are resolved from the folder that holds the link. out_link therefore leaves
    // skins, in_link stays within it, and dir_link points to a folder whose files are already
    // found by their own path.
    fs::create_symlink("../elsewhere/secret", "skins/out_link");
    fs::create_symlink("a.pcx", "skins/in_link");
    fs::create_directory_symlink("a", "skins/dir_link");
    write_bytes("a.pak", pak_bytes({{"skins/a.pcx", "old"}}));

    // The leading "./" and the closing slash do not show up in the member names.
    const RunResult r = run_cli({"a.pak", "./skins/"});
    EXPECT_EQ(r.exit_code, 3);
    // The order is by byte value: "Z" comes before "a", and "a.pcx" before "a/deep" because "." is
    // one below "/". The messages keep the case of the file on disk, while the archive holds
    // "skins/z.pcx". A member that is replaced is reported as removed, then added.
    EXPECT_EQ(r.out, "Updating: a.pak\n  adding: skins/Z.PCX\nremoving: skins/a.pcx\n  adding: skins/a.pcx\n"
                     "  adding: skins/a/deep/1.pcx\n  adding: skins/b/2.pcx\n  adding: skins/in_link\n");
    EXPECT_EQ(read_bytes("a.pak"), pak_bytes({{"skins/z.pcx", "z"},
                                              {"skins/a.pcx", "a"},
                                              {"skins/a/deep/1.pcx", "a1"},
                                              {"skins/b/2.pcx", "b2"},
                                              {"skins/in_link", "a"}}));
    EXPECT_NE(r.err.find("\"skins/out_link\" (a link that leads out of the folder)"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("\"skins/dir_link\" (a link to a folder, not followed)"), std::string::npos)
        << r.err;
    EXPECT_TRUE(r.err.ends_with("bundlex: some files were not added\n")) << r.err;

    // "." gives names relative to the current folder.
    ScopedChdir into("skins/b");
    // The archive lies two levels up, outside the folder being added, so it cannot become one of
    // its own members.
    write_bytes("../../b.pak", header_bytes(12, 0));
    const RunResult here = run_cli({"../../b.pak", "."});
    EXPECT_EQ(here.exit_code, 0) << here.err;
    EXPECT_EQ(read_bytes("../../b.pak"), pak_bytes({{"2.pcx", "b2"}}));
}

// The text is only the first line of the error; the test adds the line break and the hint that
// follow it in each case.
struct UsageCase {
    const char* label;
    std::vector<std::string> args;
    std::string err;
};

void PrintTo(const UsageCase& c, std::ostream* os)
{
    *os << c.label;
}

class UsageTest : public ::testing::TestWithParam<UsageCase> {};

// Exit code 2 is for the command line itself. The archives named in the cases are never created
// here, so the refusal has to come from the arguments alone.
TEST_P(UsageTest, AWrongCommandLineIsRefusedWithExitCode2)
{
    const RunResult r = run_cli(GetParam().args);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, GetParam().err + "\nTry 'bundlex --help'.\n");
}

// The foreign option is one that other verbs accept, which shows that options are checked for each
// verb separately.
INSTANTIATE_TEST_SUITE_P(
    Verbs, UsageTest,
    ::testing::Values(
        UsageCase{"ListAlone", {"--list"}, "bundlex: --list: needs the archive"},
        UsageCase{"ListTwoArchives", {"-l", "a.pak", "b.pak"}, "bundlex: --list: takes only the archive"},
        UsageCase{
            "ForeignOption", {"--verify", "a.pak", "--force"}, "bundlex: --verify: unknown option --force"},
        UsageCase{"DirectoryWithoutFolder", {"-x", "a.pak", "-C"}, "bundlex: --extract: -C needs a folder"}),
    [](const auto& info) { return std::string(info.param.label); });

// Asking for help is a success, so the text goes to the output with exit code 0, unlike the usage
// errors above.
TEST(HelpTest, NamesEveryVerbAndTheExitStatus3)
{
    const RunResult r = run_cli({"--help"});
    EXPECT_EQ(r.exit_code, 0);
    for (const char* text : {"--list", "-l", "--long", "--extract", "-x", "-C DIR", "--verify", "--data",
                             "--create", "--force", "3  some files were not added"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text;
}

} // namespace
} // namespace bundlex
