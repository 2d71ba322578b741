/*
 * Checks that ReplaceFile either puts the complete new bytes under a name or leaves the old file
 * alone, and that BinaryReader and ReadWholeFile respect the file's size. The fixture gives each
 * ReplaceFile test a directory of its own, so counting that directory's entries shows whether a
 * stray file was left beside the target. Failures are provoked with real system means, such as a
 * read-only directory or a process file-size limit, which are undone before the old bytes are read
 * back.
 */
#include "formats/binary_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

namespace tessaly {
namespace {

namespace fs = std::filesystem;

class ReplaceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tessaly_bf_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // remove_all cannot empty a directory its owner may not write to, so permission is restored
    // here even if a test stopped before doing so itself.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }
  std::vector<std::uint8_t> Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void Write(const fs::path& p, const std::vector<std::uint8_t>& b) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  std::size_t Entries() { return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {})); }
  fs::path dir_;
};

TEST_F(ReplaceFileTest, WritesANewFileAndReplacesAnOldOne) {
  const fs::path p = dir_ / "skin.PCX";
  ASSERT_TRUE(ReplaceFile(p.string(), std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(Read(p), (std::vector<std::uint8_t>{1, 2, 3}));
  // Six old bytes against two new ones: an overwrite in place without truncation would leave a
  // tail that the comparison catches.
  Write(p, {9, 9, 9, 9, 9, 9});
  fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(ReplaceFile(p.string(), std::vector<std::uint8_t>{4, 5}));
  EXPECT_EQ(Read(p), (std::vector<std::uint8_t>{4, 5}));
  EXPECT_EQ(fs::status(p).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Entries(), 1u) << "no temporary file is left behind";
}

TEST_F(ReplaceFileTest, FollowsASymbolicLink) {
  const fs::path real = dir_ / "real.PCX";
  const fs::path link = dir_ / "link.PCX";
  Write(real, {1});
  fs::create_symlink(real, link);
  ASSERT_TRUE(ReplaceFile(link.string(), std::vector<std::uint8_t>{7, 7}));
  // Renaming over the link itself would turn it into a regular file and leave real.PCX holding 1.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Read(real), (std::vector<std::uint8_t>{7, 7}));
}

TEST_F(ReplaceFileTest, AFailedWriteLeavesTheOldFileUntouched) {
  const fs::path p = dir_ / "skin.PCX";
  Write(p, {1, 2, 3});
  // Root ignores directory permissions, so the write would succeed; this part runs for ordinary
  // users only.
  if (::geteuid() != 0) {
    // A directory that refuses new files.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    std::string error;
    EXPECT_FALSE(ReplaceFile(p.string(), std::vector<std::uint8_t>{4}, &error));
    EXPECT_FALSE(error.empty());
    fs::permissions(dir_, fs::perms::owner_all);
    EXPECT_EQ(Read(p), (std::vector<std::uint8_t>{1, 2, 3}));
  }
  // A directory of the target's name, and a target in a missing directory, are refused too.
  fs::create_directory(dir_ / "sub.PCX");
  EXPECT_FALSE(ReplaceFile((dir_ / "sub.PCX").string(), std::vector<std::uint8_t>{4}));
  EXPECT_FALSE(ReplaceFile((dir_ / "missing" / "x.PCX").string(), std::vector<std::uint8_t>{4}));
  EXPECT_EQ(Read(p), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(Entries(), 2u);
}

TEST_F(ReplaceFileTest, AWriteThatRunsOutOfSpaceLeavesTheOldFileUntouched) {
  // A file-size limit makes the write fail part way, as a full disk would (root included).
  const fs::path p = dir_ / "skin.PCX";
  Write(p, {1, 2, 3});
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // Passing RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default; with the signal
  // ignored, the write returns an error instead.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Only the soft limit drops, so an unprivileged process can raise it again; 64 is below the 1000
  // bytes to be written.
  small.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string error;
  // The result is kept and checked only after the limit is lifted, because the limit applies to
  // every file the process writes.
  const bool ok = ReplaceFile(p.string(), std::vector<std::uint8_t>(1000, 5), &error);
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(Read(p), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(Entries(), 1u) << "the partial new file is removed";
}

TEST_F(ReplaceFileTest, RefusesANameThatIsNotARegularFile) {
  const fs::path link = dir_ / "null.PCX";
  fs::create_symlink("/dev/null", link);
  EXPECT_FALSE(ReplaceFile(link.string(), std::vector<std::uint8_t>(10, 1)));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(BinaryReader, ReadsOnlyInsideTheFile) {
  const fs::path p = fs::temp_directory_path() / ("tessaly_br_" + std::to_string(::getpid()));
  {
    std::ofstream out(p, std::ios::binary);
    out << "abcdef";
  }
  BinaryReader in(p.string());
  ASSERT_TRUE(in.IsOpen());
  EXPECT_EQ(in.Size(), 6u);
  std::uint8_t buf[4] = {0, 0, 0, 0};
  EXPECT_TRUE(in.ReadAt(2, buf));
  EXPECT_EQ(std::string(buf, buf + 4), "cdef");
  EXPECT_FALSE(in.ReadAt(3, buf));
  // 2^64 - 2 plus the 4 bytes wanted wraps round to 2, which a bound check by plain addition would
  // accept.
  EXPECT_FALSE(in.ReadAt(~std::uint64_t{0} - 1, buf));
  EXPECT_EQ(in.ReadSome(4, buf), 2u);
  EXPECT_FALSE(ReadWholeFile(p.string(), 5).has_value());
  EXPECT_EQ(ReadWholeFile(p.string(), 6)->size(), 6u);
  EXPECT_FALSE(BinaryReader("/nonexistent/file").IsOpen());
  EXPECT_FALSE(BinaryReader(fs::temp_directory_path().string()).IsOpen());
  fs::remove(p);
}

}  // namespace
}  // namespace tessaly
