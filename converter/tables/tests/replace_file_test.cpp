// The one file writer: what it leaves behind when writing, backing up or renaming fails.
#include "tables/replace_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <vector>

#include "testing/scratch_dir.h"

namespace verbena {
namespace {

class Replace : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return scratch_.Path(name); }
  void Write(const std::string& name, const std::string& bytes) { testing::WriteFile(Path(name), bytes); }
  std::string Read(const std::string& name) const { return testing::ReadFile(Path(name)); }
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(scratch_.Dir())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  static ContentWriter Writes(std::string text) {
    return [text](FileSink& sink) -> std::optional<FileError> {
      sink.Put(text);
      return std::nullopt;
    };
  }
  // Backups named "NAME.1", "NAME.2", ... for the tests.
  ReplaceOptions Backup(const std::string& name, bool replaceOlder = false) const {
    ReplaceOptions o;
    o.BackupOf = Path(name);
    o.BackupNames = [this, name](int attempt) { return Path(name + "." + std::to_string(attempt + 1)); };
    o.ReplaceOlderBackup = replaceOlder;
    return o;
  }

  testing::ScratchDir scratch_{"verbena-replace"};
};

TEST_F(Replace, FailureAnywhereLeavesEverythingAsItWas) {
  Write("t", "old");
  Write("t.1", "older backup");
  // The writer gives up part way.
  const auto error = ReplaceFile(
      Path("t"),
      [](FileSink& sink) -> std::optional<FileError> {
        sink.Put("half");
        return FileError{FileError::Kind::Endless, "given up"};
      },
      Backup("t", true));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Type, FileError::Kind::Endless);
  EXPECT_EQ(Read("t"), "old");
  EXPECT_EQ(Read("t.1"), "older backup");
  EXPECT_EQ(Listing(), (std::vector<std::string>{"t", "t.1"}));

  // A directory stands where the new file would go: refused before the backup is made.
  ASSERT_EQ(::mkdir(Path("d").c_str(), 0755), 0);
  Write("d/inside", "x");
  ReplaceOptions o;
  o.BackupOf = Path("t");
  o.BackupNames = [this](int) { return Path("t.moved"); };
  const auto renamed = ReplaceFile(Path("d"), Writes("new"), o);
  ASSERT_TRUE(renamed);
  EXPECT_EQ(renamed->Type, FileError::Kind::Write);
  EXPECT_EQ(Read("t"), "old");
  EXPECT_EQ(Listing(), (std::vector<std::string>{"d", "t", "t.1"}));
}

TEST_F(Replace, BackupsTakeTheFirstFreeNameOrReplaceWhenAsked) {
  Write("t", "one");
  Write("t.1", "someone's");
  Replaced replaced;
  ASSERT_FALSE(ReplaceFile(Path("t"), Writes("two"), Backup("t"), &replaced));
  EXPECT_EQ(replaced.Backup, Path("t.2"));
  EXPECT_EQ(Read("t"), "two");
  EXPECT_EQ(Read("t.1"), "someone's");
  EXPECT_EQ(Read("t.2"), "one");

  ASSERT_FALSE(ReplaceFile(Path("t"), Writes("three"), Backup("t", true), &replaced));
  EXPECT_EQ(replaced.Backup, Path("t.1"));
  EXPECT_EQ(Read("t.1"), "two");
  EXPECT_EQ(Listing(), (std::vector<std::string>{"t", "t.1", "t.2"}));
}

TEST_F(Replace, NewFilesFollowTheUmaskAndATargetCanBeKeptFromReplacing) {
  const mode_t old = ::umask(027);
  ASSERT_FALSE(ReplaceFile(Path("new"), Writes("x")));
  ::umask(old);
  struct stat st;
  ASSERT_EQ(::stat(Path("new").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  ReplaceOptions never;
  never.NeverReplaceTarget = true;
  const auto error = ReplaceFile(Path("new"), Writes("y"), never);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->SystemError, EEXIST);
  EXPECT_EQ(Read("new"), "x");
  EXPECT_EQ(Listing(), std::vector<std::string>{"new"});
}

// Files replaced together: each is written at once and named at Commit, in order; one that fails
// its last check (its source changed) or its rename stays as it was, the others are replaced.
TEST_F(Replace, ABatchReplacesEachFileOnItsOwnAtCommit) {
  Write("a", "old a");
  Write("b", "old b");
  ASSERT_EQ(::mkdir(Path("c").c_str(), 0755), 0);
  Write("c/keep", "x");
  std::vector<std::string> done;
  auto note = [&](std::string name) {
    return [&done, name](const std::optional<FileError>& error, const Replaced&) {
      done.push_back(name +
                     (error ? ": " + std::string(error->Type == FileError::Kind::Changed ? "changed" : "failed") : ""));
    };
  };
  ReplaceBatch batch;
  batch.Add(Path("a"), Writes("new a"), {}, note("a"));
  ReplaceOptions changed;
  changed.LastCheck = [] { return std::optional<FileError>(FileError{FileError::Kind::Changed, "changed"}); };
  batch.Add(Path("b"), Writes("new b"), changed, note("b"));
  batch.Add(Path("c"), Writes("a directory stands here"), {}, note("c"));
  batch.Add(Path("d"), Writes("new d"), {}, note("d"));
  // A directory is refused at once, before anything is written for it.
  EXPECT_EQ(batch.Pending(), 3u);
  EXPECT_EQ(done, (std::vector<std::string>{"c: failed"}));
  EXPECT_EQ(Read("a"), "old a");  // nothing is named before Commit
  batch.Commit();
  EXPECT_EQ(done, (std::vector<std::string>{"c: failed", "a", "b: changed", "d"}));
  EXPECT_EQ(Read("a"), "new a");
  EXPECT_EQ(Read("b"), "old b");
  EXPECT_EQ(Read("d"), "new d");
  EXPECT_EQ(Listing(), (std::vector<std::string>{"a", "b", "c", "d"}));

  // A batch that goes without a Commit leaves nothing behind.
  {
    ReplaceBatch dropped;
    dropped.Add(Path("e"), Writes("never"), {}, note("e"));
  }
  EXPECT_EQ(Listing(), (std::vector<std::string>{"a", "b", "c", "d"}));
}

// A temporary that a killed run left is removed by a later run: one made under its name (on a file
// system without unnamed files) once it is a few seconds old, an unnamed one that got its
// temporary name at once. One a live writer holds, a fresh made one and a stranger's hidden file
// stay.
TEST_F(Replace, TemporariesOfAKilledRunAreRemovedLater) {
  UseUnnamedTemporaries(false);
  const pid_t killed = ::fork();
  ASSERT_GE(killed, 0);
  if (killed == 0) {
    ReplaceBatch batch;
    batch.Add(Path("a"), Writes("never committed"), {}, [](const std::optional<FileError>&, const Replaced&) {});
    ::_exit(0);  // no destructor runs, as if killed
  }
  int status = 0;
  ASSERT_EQ(::waitpid(killed, &status, 0), killed);
  ReplaceBatch live;
  live.Add(Path("b"), Writes("in hand"), {}, [](const std::optional<FileError>&, const Replaced&) {});
  UseUnnamedTemporaries(true);
  Write(".c.verbena-new-abcdef", "fresh");
  Write(".d.verbena-temp-abcdef", "linked, then killed before the rename");
  Write(".stranger", "someone's");
  std::vector<std::string> temporaries;
  for (const std::string& name : Listing()) {
    if (name.find(".verbena-new-") != std::string::npos && name != ".c.verbena-new-abcdef") temporaries.push_back(name);
  }
  ASSERT_EQ(temporaries.size(), 2u);
  // Everything made a minute ago but the fresh one.
  for (const std::string& name : temporaries) {
    const struct timespec old[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Path(name).c_str(), old, 0), 0);
  }
  RemoveStaleTemporaries(scratch_.Dir());
  const std::vector<std::string> left = Listing();
  const std::string killedTemp = temporaries[0].starts_with(".a.") ? temporaries[0] : temporaries[1];
  const std::string liveTemp = temporaries[0].starts_with(".b.") ? temporaries[0] : temporaries[1];
  EXPECT_EQ(std::count(left.begin(), left.end(), killedTemp), 0);
  EXPECT_EQ(std::count(left.begin(), left.end(), liveTemp), 1);
  EXPECT_EQ(std::count(left.begin(), left.end(), ".c.verbena-new-abcdef"), 1);
  EXPECT_EQ(std::count(left.begin(), left.end(), ".d.verbena-temp-abcdef"), 0);  // no age needed
  EXPECT_EQ(std::count(left.begin(), left.end(), ".stranger"), 1);
  live.Commit();
  EXPECT_EQ(Read("b"), "in hand");
}

// An unnamed new file has no name at all until it takes the target's; the backup is a second name
// of the previous file, so that the target is never missing.
TEST_F(Replace, NewFilesAreUnnamedUntilTheyTakeTheTargetsName) {
  const int probe = ::open(scratch_.Dir().c_str(), O_TMPFILE | O_RDWR, 0600);
  if (probe < 0) GTEST_SKIP() << "the file system holds no unnamed files";
  ::close(probe);
  Write("t", "old");
  ReplaceBatch batch;
  batch.Add(Path("t"), Writes("new"), Backup("t", true), [](const std::optional<FileError>&, const Replaced&) {});
  EXPECT_EQ(Listing(), (std::vector<std::string>{"t"}));
  batch.Commit();
  EXPECT_EQ(Listing(), (std::vector<std::string>{"t", "t.1"}));
  EXPECT_EQ(Read("t"), "new");
  EXPECT_EQ(Read("t.1"), "old");
}

}  // namespace
}  // namespace verbena
