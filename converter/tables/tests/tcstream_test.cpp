/*
 * Checks the binary store format and the code that reads, writes and saves it, mostly against
 * bytes spelled out by hand. Little helpers build fields (little-endian integers, length-prefixed
 * texts, a ten-byte version), and the fixture passes them through real files in a scratch
 * directory, in both directions. Reading tests feed damaged, old or short input to the loader and
 * look at what survives. Saving tests look at the files left behind: the store, its backup, owner,
 * mode and link. Where a test needs a resource limit, a lesser user or a concurrent writer, it
 * forks a child that reports only through its exit status, because a failed expectation in the
 * child would not reach the parent.
 */
#include "tables/tcstream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "testing/scratch_dir.h"

namespace verbena {
namespace {

using Bytes = std::string;

// Lowest byte first. The value is made unsigned before shifting so that negative counts have a
// defined bit pattern: -5 gives FB FF FF FF.
Bytes Le32(std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  return Bytes{static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16), static_cast<char>(u >> 24)};
}

// Exactly ten bytes go into the file, so the length is given here rather than taken from the size
// of the type.
Bytes Version(double v) {
  const Extended80 e = Extended80::FromDouble(v);
  return Bytes(reinterpret_cast<const char*>(e.Bytes.data()), 10);
}

// A text is stored as its byte count and then its bytes, with no terminator: "A" becomes 01 00 00
// 00 41.
Bytes Str(const Bytes& text) { return Le32(static_cast<std::int32_t>(text.size())) + text; }

// The explicit length is needed because the literal starts with zero bytes. The mantissa
// 0x8000000000000000 stands for 1.0 and the exponent 0x4000 is 16384 - 16383 = 1, which makes 2.0.
const Bytes kVersion2("\x00\x00\x00\x00\x00\x00\x00\x80\x00\x40", 10);

class StoreFiles : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return scratch_.Path(name); }
  static void Write(const std::string& path, const Bytes& bytes) { testing::WriteFile(path, bytes); }
  static Bytes Read(const std::string& path) { return testing::ReadFile(path); }
  static bool Exists(const std::string& path) { return testing::PathExists(path); }

  // Gives the bytes WriteSet produces without the backup and replacement steps of SaveStoreFile.
  // The stream is closed before the file is read, so the result is the finished file.
  Bytes Written(const T_Konv& set) {
    const std::string path = Path("out.MV32Dta");
    TCSTREAM stream(path, false, TCSTREAM::CreateNew);
    EXPECT_TRUE(WriteSet(stream, set));
    stream.Close();
    return Read(path);
  }

  // Loads hand-made bytes the way a store is loaded. Each call overwrites the same file, so a test
  // can call it repeatedly, but the returned set must not be expected to match an earlier file.
  T_Konv ReadBytes(const Bytes& bytes) {
    const std::string path = Path("in.MV32Dta");
    Write(path, bytes);
    return LoadStoreFile(path);
  }

  // Must stay declared before dir_, which is bound to it: members are initialized in the order of
  // their declaration.
  testing::ScratchDir scratch_{"verbena-store"};
  const std::string& dir_ = scratch_.Dir();
};

TEST(Extended80, EncodesAndDecodesPortably) {
  EXPECT_EQ(Version(2.0), kVersion2);
  // A double has 53 significant bits and a smaller exponent range than the 80-bit format, so each
  // of these values must come back exactly, and comparing with == is right.
  for (double v : {0.0, 1.0, 2.0, 100.0, 101.0, -3.5, 1e300, 1e-300}) {
    EXPECT_EQ(Extended80::FromDouble(v).ToDouble(), v) << v;
  }
  // 1.0 written by hand: mantissa 0x8000000000000000, exponent 16383.
  Extended80 one;
  one.Bytes = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};
  EXPECT_EQ(one.ToDouble(), 1.0);
  Extended80 nan;
  // All exponent bits set and a nonzero fraction below the integer bit make a NaN. It compares
  // unequal even to itself, hence the isnan check.
  nan.Bytes = {0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x7F};
  EXPECT_TRUE(std::isnan(nan.ToDouble()));
  Extended80 unnormal;  // exponent set, integer bit clear: not a valid number
  unnormal.Bytes = {0, 0, 0, 0, 0, 0, 0, 0x40, 0x00, 0x40};
  EXPECT_TRUE(std::isnan(unnormal.ToDouble()));
}

TEST_F(StoreFiles, EmptySetIsEighteenBytes) {
  // Ten bytes of version, four of LastId and four of table count: 10 + 4 + 4 = 18.
  T_Konv set;
  EXPECT_EQ(Written(set), kVersion2 + Le32(0) + Le32(0));
}

TEST_F(StoreFiles, OneTableLaidOutByteForByte) {
  T_Konv set;
  set.LastId = 3;
  auto table = std::make_unique<T_KArr>(3, "A");
  table->AddPair("\xB9", "a");
  set.Append(std::move(table));
  // After the version come LastId 3, table count 1, id 3, the name, pair count 1 and the two texts
  // of the pair. That is 4 + 4 + 4 + 5 + 4 + 5 + 5 = 31 bytes; the length is passed because the
  // literal is full of zeros.
  const Bytes expected = kVersion2 + Bytes(
                                         "\x03\0\0\0\x01\0\0\0\x03\0\0\0\x01\0\0\0A\x01\0\0\0"
                                         "\x01\0\0\0\xB9\x01\0\0\0a",
                                         31);
  EXPECT_EQ(Written(set), expected);
}

// A set of several megabytes goes out in blocks; the file is still laid out field after field, the
// same bytes as the layout gives them, across every block boundary.
TEST_F(StoreFiles, ALargeSetIsLaidOutByteForByte) {
  T_Konv set;
  Bytes expected;
  const int tables = 40, pairs = 9000;
  for (int t = 0; t < tables; ++t) {
    T_KArr& table = *set.FindById(set.AddNew("T" + std::to_string(t)));
    expected += Le32(table.Id) + Str(table.Name) + Le32(pairs);
    for (int p = 0; p < pairs; ++p) {
      // Text lengths run from 1 to 13 and shift with the table number, so that block boundaries
      // fall at varying places within fields. Each fifth replacement is empty, which puts a bare
      // length field into the mix.
      const Bytes from(static_cast<std::size_t>(1 + (p * 7 + t) % 13), static_cast<char>('a' + p % 26));
      const Bytes to = p % 5 == 0 ? Bytes() : from + "\xB9";
      table.AddPair(from, to);
      expected += Str(from) + Str(to);
    }
  }
  // The header goes in front last, since LastId is known only after the tables have been added.
  expected = kVersion2 + Le32(set.LastId) + Le32(tables) + expected;
  // Guards the premise of the test: a smaller set might no longer need several blocks.
  ASSERT_GT(expected.size(), 3u << 20);
  EXPECT_EQ(Written(set), expected);
  const std::string path = Path("Tablice konwersji.MV32Dta");
  ASSERT_EQ(SaveStoreFile(path, set), "");
  EXPECT_EQ(Read(path), expected);

  // Read back in blocks as well: the same set, whole, and one byte more is one byte too many.
  StoreRead read = ReadStoreFile(path);
  EXPECT_EQ(read.Condition, StoreRead::State::Whole) << read.Problem;
  ASSERT_EQ(read.Set.Count(), tables);
  for (int t = 0; t < tables; ++t) EXPECT_EQ(read.Set.Table(t).Pairs(), set.Table(t).Pairs()) << t;
  Write(path, expected + "x");
  EXPECT_EQ(ReadStoreFile(path).Damage.What, StoreDamage::Kind::GoesOnAfterLastTable);
  // The last replacement is not empty (8999 % 5 is 4), so losing one byte cuts its text short. The
  // half-read pair is dropped and the 8999 before it stay. Damage.Table counts from 1, so the last
  // table is number 40, not 39.
  Write(path, expected.substr(0, expected.size() - 1));
  read = ReadStoreFile(path);
  EXPECT_EQ(read.Damage.What, StoreDamage::Kind::EndsInTable);
  EXPECT_EQ(read.Damage.Table, tables);
  EXPECT_EQ(read.Set.Table(tables - 1).PairCount(), pairs - 1);
}

// WriteSet has written every byte when it returns, to a stream it does not own as well.
TEST_F(StoreFiles, WriteSetLeavesNothingUnwritten) {
  const std::string path = Path("attached.MV32Dta");
  Write(path, "");
  const int fd = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  T_Konv set;
  set.FindById(set.AddNew("A"))->AddPair("a", "b");
  TCSTREAM stream;
  stream.Attach(fd, path);
  ASSERT_TRUE(WriteSet(stream, set));
  // The file is read while the stream is still open, so bytes left in a buffer would show as a
  // short file. The sum is the 18-byte header, the id, the name "A", the pair count and two
  // one-byte texts: 41.
  EXPECT_EQ(Read(path).size(), 18u + 4 + 5 + 4 + 5 + 5);
  ::close(fd);
}

// A write that fails (here: beyond a file size limit, as on a full disk) fails the save with the
// system's reason, and the previous store stays: inside a block of a large set, and in the last
// write of a small one.
TEST_F(StoreFiles, AFailedWriteFailsTheSave) {
  const std::string path = Path("Tablice konwersji.MV32Dta");
  for (const int pairs : {200000, 5000}) {
    Write(path, "previous store");
    T_Konv set;
    T_KArr& table = *set.FindById(set.AddNew("A"));
    for (int p = 0; p < pairs; ++p) table.AddPair("abc" + std::to_string(p), "x");
    // The limit is set in a child because it applies to the whole process, and lowering the hard
    // limit too means an ordinary user could not raise it again.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      // Both sets outgrow their limit: 200000 pairs take over 3 MB against 1 MiB, and 5000 pairs
      // take nearly 80 KB against 4096 bytes. With SIGXFSZ ignored, the write returns an error
      // instead of killing the child.
      const rlim_t bytes = pairs > 100000 ? rlim_t{1} << 20 : 4096;
      const rlimit limit{bytes, bytes};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      const std::string error = SaveStoreFile(path, set);
      ::_exit(error.find("File too large") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << pairs;
    EXPECT_EQ(Read(path), "previous store") << pairs;
  }
}

TEST_F(StoreFiles, WrittenSetReadsBackTheSame) {
  T_Konv set;
  set.LastId = 40;
  set.AddNew("Polskie \xB9\xE6\xEA");
  // An id that doesn't follow from LastId shows that ids in the current layout are kept as stored,
  // not renumbered.
  set.Table(0).Id = 17;
  // 1024 bytes is the longest text the format takes. The following pairs cover an empty search
  // text, control characters and bytes above 0x7F.
  set.Table(0).AddPair(Bytes(1024, '\xB9'), "");
  set.Table(0).AddPair("", "x");
  set.Table(0).AddPair("ab\tc\r\n", "\x9C\xFF");
  set.AddNew("");
  const std::string path = Path("Tablice konwersji.MV32Dta");
  ASSERT_EQ(SaveStoreFile(path, set), "");
  T_Konv back = LoadStoreFile(path);
  // LastId started at 40 and went up by one with each AddNew; setting the first table's id to 17
  // did not touch it.
  EXPECT_EQ(back.LastId, 42);
  ASSERT_EQ(back.Count(), 2);
  for (int t = 0; t < 2; ++t) {
    EXPECT_EQ(back.Table(t).Id, set.Table(t).Id);
    EXPECT_EQ(back.Table(t).Name, set.Table(t).Name);
    EXPECT_EQ(back.Table(t).Pairs(), set.Table(t).Pairs());
    // The layout has no field for these two flags, so a loaded table has their initial values.
    EXPECT_TRUE(back.Table(t).AddIsoTag);
    EXPECT_FALSE(back.Table(t).Reverse);
  }
}

TEST_F(StoreFiles, OldLayoutIsRenumbered) {
  // The old layout has neither version nor LastId: it starts with the table count. Its first ten
  // bytes, taken as a version, have the exponent 0x0001 and a clear integer bit, so they are no
  // number from 2 to 100. The ids 7 and 9 are replaced by 1 and 2, and LastId follows from the
  // last one.
  const Bytes file = Le32(2) + Le32(7) + Str("A") + Le32(1) + Str("a") + Str("b") + Le32(9) + Str("B") + Le32(0);
  T_Konv set = ReadBytes(file);
  ASSERT_EQ(set.Count(), 2);
  EXPECT_EQ(set.Table(0).Id, 1);
  EXPECT_EQ(set.Table(1).Id, 2);
  EXPECT_EQ(set.LastId, 2);
  EXPECT_EQ(set.Table(0).Pairs(), (std::vector<T_KonS>{{"a", "b"}}));
  EXPECT_EQ(set.Table(1).Name, "B");
}

TEST_F(StoreFiles, VersionDecidesTheLayout) {
  // The same current-layout body behind different versions. Taken for the old layout, the file
  // reads its table count from the version bytes, which are zero here: no tables.
  const Bytes body = Le32(5) + Le32(1) + Le32(5) + Str("T") + Le32(0);
  struct Case {
    double version;
    bool current;
  };
  // Both ends of the range 2 to 100 belong to the current layout. NaN and infinity have to fall
  // outside it, so the test for the range must not succeed on an unordered comparison.
  for (const Case& c : {Case{1.0, false}, Case{101.0, false}, Case{2.0, true}, Case{100.0, true}, Case{NAN, false},
                        Case{HUGE_VAL, false}}) {
    T_Konv set = ReadBytes(Version(c.version) + body);
    if (c.current) {
      ASSERT_EQ(set.Count(), 1) << c.version;
      EXPECT_EQ(set.LastId, 5);
      EXPECT_EQ(set.Table(0).Id, 5);
    } else {
      EXPECT_EQ(set.Count(), 0) << c.version;
      EXPECT_EQ(set.LastId, 0) << c.version;
    }
  }
}

// The version is compared exactly, from all 64 bits of the mantissa: values a double can't tell
// from 2 or 100 still decide the layout.
TEST_F(StoreFiles, VersionIsComparedExactly) {
  // Builds a version from its raw parts, since a double can't hold these mantissas. The top bit of
  // signExp is the sign and the other 15 bits are the exponent with a bias of 16383.
  auto extended = [](std::uint64_t mantissa, std::uint16_t signExp) {
    Extended80 e;
    for (int i = 0; i < 8; ++i) e.Bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(mantissa >> (8 * i));
    e.Bytes[8] = static_cast<std::uint8_t>(signExp);
    e.Bytes[9] = static_cast<std::uint8_t>(signExp >> 8);
    return e;
  };
  struct Case {
    const char* what;
    Extended80 version;
    bool current;
  };
  // 100 is 1.5625 times 2^6, so its mantissa is 0xC8 followed by zeros and its exponent is 0x3FFF
  // + 6 = 0x4005. The lowest mantissa bit is then worth 2^(6 - 63) = 2^-57, the smallest step
  // above 100.
  const Case cases[] = {
      {"2", extended(0x8000000000000000ull, 0x4000), true},
      {"100", extended(0xC800000000000000ull, 0x4005), true},
      {"100 + 2^-57", extended(0xC800000000000001ull, 0x4005), false},
      {"2 - 2^-63", extended(0xFFFFFFFFFFFFFFFFull, 0x3FFF), false},
      {"-2", extended(0x8000000000000000ull, 0xC000), false},
      {"2 without its integer bit", extended(0x0000000000000000ull, 0x4000), false},
      {"a denormal", extended(0x7FFFFFFFFFFFFFFFull, 0x0000), false},
  };
  const Bytes body = Le32(5) + Le32(1) + Le32(5) + Str("T") + Le32(0);
  for (const Case& c : cases) {
    const Bytes file = Bytes(reinterpret_cast<const char*>(c.version.Bytes.data()), 10) + body;
    T_Konv set = ReadBytes(file);
    // The count alone would not tell the layouts apart: read as the old layout, "100 + 2^-57"
    // starts with the bytes 01 00 00 00, a table count of 1. LastId 5 can come only from the body
    // read as the current layout.
    EXPECT_EQ(set.LastId == 5 && set.Count() == 1, c.current) << c.what;
  }
  EXPECT_EQ(extended(0xC800000000000001ull, 0x4005).CompareWith(100), std::partial_ordering::greater);
  EXPECT_EQ(extended(0xFFFFFFFFFFFFFFFFull, 0x3FFF).CompareWith(2), std::partial_ordering::less);
  EXPECT_EQ(extended(0xC000000000000000ull, 0x7FFF).CompareWith(2), std::partial_ordering::unordered);  // NaN
}

TEST_F(StoreFiles, EmptyOrMissingFileIsAnEmptySet) {
  T_Konv empty = ReadBytes("");
  EXPECT_EQ(empty.Count(), 0);
  EXPECT_EQ(empty.LastId, 0);
  T_Konv missing = LoadStoreFile(Path("nothing.MV32Dta"));
  EXPECT_EQ(missing.Count(), 0);
  // An import must tell a missing file from an empty one, so it returns no value, while a missing
  // store simply loads as an empty set.
  EXPECT_FALSE(ReadImportFile(Path("nothing.MV32Dta")).has_value());
}

TEST_F(StoreFiles, TextLengthLimit) {
  const Bytes exact(1024, 'q');
  T_Konv ok = ReadBytes(kVersion2 + Le32(1) + Le32(1) + Le32(1) + Str(exact) + Le32(0));
  ASSERT_EQ(ok.Count(), 1);
  EXPECT_EQ(ok.Table(0).Name, exact);

  // A 1025-byte name reads as empty and the reader goes on inside its bytes: the pair count is
  // then read from the first four bytes of the text.
  const Bytes tooLong = Le32(0) + Bytes(1021, 'q');
  T_Konv cut = ReadBytes(kVersion2 + Le32(1) + Le32(1) + Le32(1) + Le32(1025) + tooLong);
  ASSERT_EQ(cut.Count(), 1);
  EXPECT_EQ(cut.Table(0).Name, "");
  EXPECT_EQ(cut.Table(0).PairCount(), 0);
}

TEST_F(StoreFiles, TextEndsAtItsFirstZeroByte) {
  // The length field says 5, but the name ends before the zero byte, and "cd" is lost. This is why
  // saving refuses such a text.
  T_Konv set = ReadBytes(kVersion2 + Le32(1) + Le32(1) + Le32(1) + Str(Bytes("ab\0cd", 5)) + Le32(0));
  ASSERT_EQ(set.Count(), 1);
  EXPECT_EQ(set.Table(0).Name, "ab");
}

TEST_F(StoreFiles, CountsOutOfRangeGiveNoTablesOrNoPairs) {
  for (std::int32_t count : {-1, 134217728}) {
    T_Konv set = ReadBytes(kVersion2 + Le32(9) + Le32(count) + Le32(1) + Str("A") + Le32(0));
    // LastId stands before the table count in the file, so it is already read when the count is
    // rejected.
    EXPECT_EQ(set.Count(), 0) << count;
    EXPECT_EQ(set.LastId, 9) << count;
  }
  // Pair counts out of range give a table without pairs; the next record follows directly.
  T_Konv pairs =
      ReadBytes(kVersion2 + Le32(2) + Le32(2) + Le32(1) + Str("A") + Le32(-5) + Le32(2) + Str("B") + Le32(0));
  ASSERT_EQ(pairs.Count(), 2);
  EXPECT_EQ(pairs.Table(0).PairCount(), 0);
  EXPECT_EQ(pairs.Table(1).Name, "B");
}

TEST_F(StoreFiles, ReadingStopsAtTheEndOfAShortFile) {
  // The counts promise a hundred million tables and a million pairs; the file holds one table
  // with one whole pair and half of a second one.
  T_Konv set = ReadBytes(kVersion2 + Le32(1) + Le32(100000000) + Le32(1) + Str("A") + Le32(1000000) + Str("a") +
                         Str("b") + Str("c"));
  // Both counts are within the accepted range, so only the end of the file can stop the loops. The
  // search text "c" has no replacement after it, so it gives no pair.
  ASSERT_EQ(set.Count(), 1);
  EXPECT_EQ(set.Table(0).Name, "A");
  EXPECT_EQ(set.Table(0).Pairs(), (std::vector<T_KonS>{{"a", "b"}}));
}

TEST_F(StoreFiles, SaveRefusesWhatCouldNotBeReadBackAndTouchesNothing) {
  const std::string path = Path("Tablice konwersji.MV32Dta");
  Write(path, "previous");
  T_Konv longText;
  longText.AddNew("A");
  longText.Table(0).AddPair(Bytes(1025, 'x'), "y");
  // A text over 1024 bytes would be read back as empty and throw the reader off for the fields
  // behind it. The check therefore comes before the store or its backup is touched, and the
  // message names the length.
  const std::string refused = SaveStoreFile(path, longText);
  EXPECT_NE(refused.find("1025"), std::string::npos) << refused;
  EXPECT_EQ(Read(path), "previous");
  EXPECT_FALSE(Exists(BackupName(path)));

  T_Konv zero;
  zero.AddNew(Bytes("a\0b", 3));
  EXPECT_NE(SaveStoreFile(path, zero).find("zero byte"), std::string::npos);
  EXPECT_EQ(Read(path), "previous");
}

TEST_F(StoreFiles, SaveKeepsThePreviousStoreAsBackupReplacingAnOlderOne) {
  const std::string path = Path("Tablice konwersji.MV32Dta");
  const std::string backup = Path("Tablice konwersji.BAK");
  Write(path, "previous store");
  Write(backup, "older backup");
  T_Konv set;
  set.AddNew("A");
  ASSERT_EQ(SaveStoreFile(path, set), "");
  // The backup holds the old bytes unchanged, although they were no valid store: saving doesn't
  // need to understand what it replaces.
  EXPECT_EQ(Read(backup), "previous store");
  EXPECT_EQ(LoadStoreFile(path).Table(0).Name, "A");
}

// While one process saves the store over and over, another that reads it always finds a whole
// store under its name: the backup is made as a second name before the new file takes the name.
TEST_F(StoreFiles, TheStoreIsNeverMissingWhileItIsSaved) {
  const std::string path = Path("Tablice konwersji.MV32Dta");
  T_Konv set;
  set.AddNew("A");
  ASSERT_EQ(SaveStoreFile(path, set), "");
  const pid_t saver = ::fork();
  ASSERT_GE(saver, 0);
  if (saver == 0) {
    for (int i = 0; i < 300; ++i) {
      if (!SaveStoreFile(path, set).empty()) ::_exit(1);
    }
    ::_exit(0);
  }
  int whole = 0, other = 0;
  // Reads as often as it can while the saver runs: waitpid with WNOHANG returns 0 until the child
  // has ended, and the call that sees the end also reaps it.
  for (int status = 0; ::waitpid(saver, &status, WNOHANG) == 0;) {
    const StoreRead read = ReadStoreFile(path);
    (read.Condition == StoreRead::State::Whole && read.Set.Count() == 1 ? whole : other) += 1;
  }
  EXPECT_EQ(other, 0) << whole << " whole reads";
  EXPECT_EQ(LoadStoreFile(Path("Tablice konwersji.BAK")).Count(), 1);
}

// Only regular files are opened: a FIFO (which would block the open or the first read), a device
// and a directory are refused unopened, naming what they are.
TEST_F(StoreFiles, OnlyRegularFilesAreOpened) {
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0644), 0);
  struct Case {
    std::string path;
    int error;
  };
  for (const Case& c : {Case{Path("fifo"), kIsFifoError}, Case{"/dev/zero", kIsDeviceError}, Case{dir_, EISDIR}}) {
    // The refusal must not depend on the mode: CreateNew and OpenOrCreate may not truncate,
    // replace or write to such a path either.
    for (std::uint8_t mode : {TCSTREAM::OpenExisting, TCSTREAM::OpenOrCreate, TCSTREAM::CreateNew}) {
      TCSTREAM stream(c.path, false, mode);
      EXPECT_FALSE(stream.IsOpen()) << c.path << " mode " << int{mode};
      EXPECT_EQ(stream.LastError(), c.error) << c.path << " mode " << int{mode};
    }
    const StoreRead read = ReadStoreFile(c.path);
    EXPECT_EQ(read.Condition, StoreRead::State::Unreadable) << c.path;
    EXPECT_NE(read.Problem.find(c.path), std::string::npos) << read.Problem;
    EXPECT_NE(read.Problem.find(ErrorText(c.error)), std::string::npos) << read.Problem;
    EXPECT_FALSE(ReadImportFile(c.path)) << c.path;
  }
  T_Konv set;
  set.AddNew("A");
  EXPECT_NE(SaveStoreFile(Path("fifo"), set), "");
  struct stat st;
  ASSERT_EQ(::stat(Path("fifo").c_str(), &st), 0);
  // The failed save must leave the FIFO itself in place, not put a regular file under its name.
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(StoreFiles, SaveKeepsTheOwnerAndPermissionsOfTheStore) {
  const std::string path = Path("Tablice konwersji.MV32Dta");
  Write(path, "previous store");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  // Only root can give a file to another user, so the owner is checked just in that case; the mode
  // is checked for everyone.
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);  // a store another user owns
  }
  T_Konv set;
  set.AddNew("A");
  ASSERT_EQ(SaveStoreFile(path, set), "");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The save puts a new file under the name, so mode and owner have to be carried over from the
  // old one. The mask drops the file type bits that st_mode also holds.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  if (root) {
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
  }
  EXPECT_EQ(LoadStoreFile(path).Count(), 1);
}

TEST_F(StoreFiles, StoreBehindASymbolicLinkIsSavedWhereTheLinkPoints) {
  ASSERT_EQ(::mkdir(Path("real").c_str(), 0755), 0);
  Write(Path("real/tables.MV32Dta"), "previous store");
  const std::string link = Path("Tablice konwersji.MV32Dta");
  // The target is relative and therefore resolved from the directory of the link, not from the
  // working directory.
  ASSERT_EQ(::symlink("real/tables.MV32Dta", link.c_str()), 0);
  T_Konv set;
  set.AddNew("A");
  ASSERT_EQ(SaveStoreFile(link, set), "");
  struct stat st;
  // lstat looks at the link itself. A save that renamed its new file onto the link's name would
  // leave a regular file here and the real store unchanged.
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(LoadStoreFile(link).Count(), 1);
  // The backup is named after the real file and lies beside it, not beside the link.
  EXPECT_EQ(Read(Path("real/tables.BAK")), "previous store");
}

TEST_F(StoreFiles, SaveFailureLeavesTheStoreInPlace) {
  const std::string path = Path("Tablice konwersji.MV32Dta");
  Write(path, "previous store");
  // A directory where the backup should go: the store can't be moved aside.
  ASSERT_EQ(::mkdir(Path("Tablice konwersji.BAK").c_str(), 0755), 0);
  T_Konv set;
  set.AddNew("A");
  EXPECT_NE(SaveStoreFile(path, set), "");
  EXPECT_EQ(Read(path), "previous store");
}

TEST_F(StoreFiles, OpenModes) {
  const std::string path = Path("f.bin");
  TCSTREAM missing(path, false, TCSTREAM::OpenExisting);
  EXPECT_FALSE(missing.IsOpen());
  EXPECT_EQ(missing.LastError(), ENOENT);
  // A stream that failed to open can still be called: the position is -1, reads give 0 or an empty
  // text, and writes return false.
  EXPECT_EQ(missing.Position(), -1);
  EXPECT_EQ(missing.ReadInteger(), 0);
  EXPECT_NE(missing.LastError(), 0);
  EXPECT_EQ(missing.ReadString(), "");
  EXPECT_FALSE(missing.WriteInteger(1));

  {
    TCSTREAM create(path, false, TCSTREAM::OpenOrCreate);
    ASSERT_TRUE(create.IsOpen());
    EXPECT_TRUE(create.WriteInteger(0x01020304));
    EXPECT_EQ(create.Position(), 4);
    create.Close();
    EXPECT_FALSE(create.IsOpen());
  }
  EXPECT_EQ(Read(path), Bytes("\x04\x03\x02\x01", 4));
  {
    TCSTREAM existing(path, false, TCSTREAM::OpenExisting);
    ASSERT_TRUE(existing.IsOpen());
    EXPECT_EQ(existing.ReadInteger(), 0x01020304);
    // A 0 at the end of the file looks like a stored 0; only LastError tells them apart.
    EXPECT_EQ(existing.ReadInteger(), 0);
    EXPECT_EQ(existing.LastError(), kEndOfFileError);
    existing.Seek(2);
    EXPECT_EQ(existing.Position(), 2);
  }
  {
    // With true as the second argument, the file that was there is kept under the .BAK name before
    // the new, empty one takes its place.
    TCSTREAM fresh(path, true, TCSTREAM::CreateNew);
    ASSERT_TRUE(fresh.IsOpen());
  }
  EXPECT_EQ(Read(path), "");
  EXPECT_EQ(Read(Path("f.BAK")), Bytes("\x04\x03\x02\x01", 4));
}

TEST_F(StoreFiles, ReadOnlyStoreIsStillRead) {
  T_Konv set;
  set.AddNew("A");
  const std::string path = Path("ro.MV32Dta");
  ASSERT_EQ(SaveStoreFile(path, set), "");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  // The child may run as another user, who must be able to pass through the scratch directory to
  // reach the store.
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  // The reading runs in a child that, when started as root, gives up root first: root may write
  // any file, so only another user meets a store it can't open for writing.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group is given up first, because after setuid the process may no longer change it. Each
    // step has its own exit code from 90 to 94, so the parent's failure message shows which one
    // went wrong.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(90);
    // Confirms that the store really isn't writable for this user; otherwise the rest would prove
    // nothing.
    if (::access(path.c_str(), W_OK) == 0) ::_exit(91);
    TCSTREAM stream(path, false, TCSTREAM::OpenExisting);
    if (!stream.IsOpen()) ::_exit(92);
    // The stream opens for reading alone, and a write to it has to report failure.
    if (stream.WriteInteger(1)) ::_exit(93);
    stream.Close();
    ::_exit(LoadStoreFile(path).Count() == 1 ? 0 : 94);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(StoreFiles, WriteStringRefusesOverlongText) {
  const std::string path = Path("s.bin");
  TCSTREAM stream(path, false, TCSTREAM::CreateNew);
  EXPECT_FALSE(stream.WriteString(Bytes(1025, 'x')));
  EXPECT_EQ(stream.LastError(), EMSGSIZE);
  EXPECT_TRUE(stream.WriteString(Bytes("ab\0c", 4)));
  stream.Close();
  // The refused text left no bytes, not even its length. The second was cut at its zero byte, and
  // the length written is that of the cut text, 2.
  EXPECT_EQ(Read(path), Le32(2) + "ab");
}

TEST(StoreNames, ExtensionsAreReplaced) {
  struct Case {
    const char* given;
    const char* backup;
    const char* exported;
  };
  // Only the last extension of the file name is replaced: "a.b.c" keeps "a.b". A dot in a
  // directory name doesn't count, nor does the leading dot of a hidden file.
  for (const Case& c :
       {Case{"/d/tab", "/d/tab.BAK", "/d/tab.MV32Dta"}, Case{"/d/tab.MV32Dta", "/d/tab.BAK", "/d/tab.MV32Dta"},
        Case{"/d/tab.txt", "/d/tab.BAK", "/d/tab.MV32Dta"}, Case{"/d.x/tab", "/d.x/tab.BAK", "/d.x/tab.MV32Dta"},
        Case{"/d/.hidden", "/d/.hidden.BAK", "/d/.hidden.MV32Dta"}, Case{"/d/a.b.c", "/d/a.b.BAK", "/d/a.b.MV32Dta"}}) {
    EXPECT_EQ(BackupName(c.given), c.backup);
    EXPECT_EQ(ExportFileName(c.given), c.exported);
  }
  // A name without a directory comes back as an absolute path.
  const std::string relative = ExportFileName("tab");
  ASSERT_FALSE(relative.empty());
  EXPECT_EQ(relative.front(), '/');
  EXPECT_TRUE(relative.ends_with("/tab.MV32Dta")) << relative;
}

TEST(StoreNames, ProgramStoreLiesBesideTheProgram) {
  const std::string store = ProgramStorePath();
  EXPECT_TRUE(store.ends_with("/Tablice konwersji.MV32Dta")) << store;
  EXPECT_EQ(store.substr(0, store.rfind('/')), ProgramDirectory());
  struct stat st;
  // The running program is this test binary, so finding it by name in ProgramDirectory shows that
  // the directory is the right one.
  EXPECT_EQ(::stat((ProgramDirectory() + "/verbena_tables_tests").c_str(), &st), 0);
}

}  // namespace
}  // namespace verbena
