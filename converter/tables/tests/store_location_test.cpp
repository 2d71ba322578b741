// Where the tables live: the user's own store in the XDG data directory, the store beside the
// program, and the first save that can't go beside the program.
#include "tables/store_location.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <optional>

#include "testing/scratch_dir.h"

namespace verbena {
namespace {

// Sets (or, with none, removes) an environment variable for the length of a test.
class Environment {
 public:
  Environment(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~Environment() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(UserStore, LiesInTheXdgDataDirectory) {
  Environment home("HOME", "/home/ola");
  struct Case {
    std::optional<std::string> xdg;
    std::string path;
  };
  const Case cases[] = {
      {"/data/ola", "/data/ola/verbena/Tablice konwersji.MV32Dta"},
      {"/data/ola/", "/data/ola/verbena/Tablice konwersji.MV32Dta"},
      {"relative/dir", "/home/ola/.local/share/verbena/Tablice konwersji.MV32Dta"},
      {"", "/home/ola/.local/share/verbena/Tablice konwersji.MV32Dta"},
      {std::nullopt, "/home/ola/.local/share/verbena/Tablice konwersji.MV32Dta"},
  };
  for (const Case& c : cases) {
    Environment xdg("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(UserStorePath(), c.path) << c.xdg.value_or("(unset)");
  }
}

class Stores : public ::testing::Test {
 protected:
  void SetUp() override {
    // Another user must reach the program's and the user's directories.
    ASSERT_EQ(::chmod(scratch_.Dir().c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(Path("bin").c_str(), 0755), 0);
    T_Konv set;
    set.AddNew("shipped");
    ASSERT_EQ(SaveStoreFile(Beside(), set), "");
  }
  std::string Path(const std::string& name) const { return scratch_.Path(name); }
  std::string Beside() const { return Path("bin/store.MV32Dta"); }
  std::string User() const { return Path("home/data/verbena/store.MV32Dta"); }

  // Runs `check` in a child process as a user who may not write the program's directory (root
  // becomes "nobody" there; anyone else finds the directory read-only); true when it returned true.
  bool AsUserWhoCannotWriteBesideTheProgram(const std::function<bool()>& check) {
    ::mkdir(Path("home").c_str(), 0755);
    if (::geteuid() == 0) {
      if (::chown(Path("home").c_str(), 65534, 65534) != 0) return false;
    } else {
      ::chmod(Path("bin").c_str(), 0555);
    }
    const pid_t child = ::fork();
    if (child == 0) {
      if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
      ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::chmod(Path("bin").c_str(), 0755);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  testing::ScratchDir scratch_{"verbena-stores"};
};

TEST_F(Stores, TheUsersOwnStoreIsReadWhenItExists) {
  EXPECT_EQ(StoreLocation(Beside(), User()).Path(), Beside());
  EXPECT_EQ(StoreLocation(Beside(), "").Path(), Beside());
  ASSERT_EQ(::mkdir(Path("home").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(Path("home/data").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(Path("home/data/verbena").c_str(), 0755), 0);
  T_Konv mine;
  mine.AddNew("mine");
  ASSERT_EQ(SaveStoreFile(User(), mine), "");
  StoreLocation location(Beside(), User());
  EXPECT_EQ(location.Path(), User());
  EXPECT_EQ(location.Read().Set.Table(0).Name, "mine");
}

// The first save that can't go beside the program goes to the user's own store and says so once;
// the shipped store stays as it was.
TEST_F(Stores, ASaveThatCannotGoBesideTheProgramGoesToTheUsersStore) {
  EXPECT_TRUE(AsUserWhoCannotWriteBesideTheProgram([&] {
    StoreLocation location(Beside(), User());
    StoreRead read = location.Read();
    if (read.Condition != StoreRead::State::Whole) return false;
    read.Set.AddNew("added");
    const StoreLocation::Saved first = location.Save(read.Set);
    if (!first.Error.empty() || first.Notice.find(User()) == std::string::npos) return false;
    if (location.Path() != User()) return false;
    read.Set.AddNew("again");
    const StoreLocation::Saved second = location.Save(read.Set);
    return second.Error.empty() && second.Notice.empty();
  }));
  EXPECT_EQ(LoadStoreFile(Beside()).Count(), 1);
  EXPECT_EQ(LoadStoreFile(User()).Count(), 3);
  // A later start reads the user's store.
  EXPECT_EQ(StoreLocation(Beside(), User()).Path(), User());
}

// A user store that appeared after the start (another window saved one) is never replaced by the
// store read from beside the program.
TEST_F(Stores, AnExistingUsersStoreIsNeverReplaced) {
  EXPECT_TRUE(AsUserWhoCannotWriteBesideTheProgram([&] {
    StoreLocation location(Beside(), User());
    T_Konv other;
    other.AddNew("other window");
    if (::mkdir(Path("home/data").c_str(), 0700) != 0 || ::mkdir(Path("home/data/verbena").c_str(), 0700) != 0 ||
        !SaveStoreFile(User(), other).empty()) {
      return false;
    }
    T_Konv set = location.Read().Set;
    const StoreLocation::Saved saved = location.Save(set);
    return !saved.Error.empty() && saved.Notice.empty();
  }));
  ASSERT_EQ(LoadStoreFile(User()).Count(), 1);
  EXPECT_EQ(LoadStoreFile(User()).Table(0).Name, "other window");
}

// An installed program finds its tables in share/verbena/ when none lie beside it; they are never
// written: the first change goes to the user's own store, saying so once.
TEST_F(Stores, TheInstalledStoreIsReadWhenNoneLiesBesideTheProgramAndNeverWritten) {
  ASSERT_EQ(::mkdir(Path("share").c_str(), 0755), 0);
  const std::string installed = Path("share/store.MV32Dta");
  ASSERT_EQ(::rename(Beside().c_str(), installed.c_str()), 0);
  StoreLocation location(Beside(), User(), installed);
  EXPECT_EQ(location.Path(), installed);
  StoreRead read = location.Read();
  ASSERT_EQ(read.Condition, StoreRead::State::Whole);
  read.Set.AddNew("mine");
  const StoreLock lock = location.Hold();
  EXPECT_TRUE(lock.Held());
  EXPECT_TRUE(testing::PathExists(StoreLock::LockFileOf(User())));  // the save goes there
  const StoreLocation::Saved saved = location.Save(read.Set);
  EXPECT_EQ(saved.Error, "");
  EXPECT_NE(saved.Notice.find(User()), std::string::npos) << saved.Notice;
  EXPECT_EQ(location.Path(), User());
  EXPECT_EQ(LoadStoreFile(installed).Count(), 1);
  EXPECT_EQ(LoadStoreFile(User()).Count(), 2);
  EXPECT_FALSE(testing::PathExists(Beside()));
  // A store beside the program (a build) comes first.
  ASSERT_EQ(SaveStoreFile(Beside(), read.Set), "");
  EXPECT_EQ(StoreLocation(Beside(), "", installed).Path(), Beside());
}

// The lock is held by one process at a time: a second waits (told once) until the first lets go,
// and then finds the store as the first saved it. Nothing stays beside the store.
TEST_F(Stores, TheLockMakesASecondChangeWaitAndRereadTheStore) {
  // The second process is made before the lock is taken, so that it holds none of its descriptors.
  int go[2], told[2];
  ASSERT_EQ(::pipe(go), 0);
  ASSERT_EQ(::pipe(told), 0);
  const pid_t second = ::fork();
  ASSERT_GE(second, 0);
  if (second == 0) {
    char byte = 0;
    if (::read(go[0], &byte, 1) != 1) ::_exit(2);
    StoreLocation other(Beside(), "");
    bool waited = false;
    StoreLock lock = other.Hold([&] {
      waited = true;
      (void)::write(told[1], "w", 1);
    });
    const StoreRead seen = other.Read();
    const bool right = waited && lock.Held() && seen.Set.Count() == 2;
    lock.Release();
    ::_exit(right ? 0 : 1);
  }
  StoreLocation first(Beside(), "");
  StoreLock held = first.Hold();
  ASSERT_TRUE(held.Held());
  StoreRead read = first.Read();
  ASSERT_EQ(::write(go[1], "g", 1), 1);
  char byte = 0;
  ASSERT_EQ(::read(told[0], &byte, 1), 1);  // the second one waits now
  EXPECT_FALSE(first.ChangedSinceRead());
  read.Set.AddNew("added while the other waits");
  ASSERT_EQ(first.Save(read.Set).Error, "");
  EXPECT_FALSE(first.ChangedSinceRead());
  held.Release();
  int status = 0;
  ASSERT_EQ(::waitpid(second, &status, 0), second);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(testing::PathExists(StoreLock::LockFileOf(Beside())));
  for (int fd : {go[0], go[1], told[0], told[1]}) ::close(fd);
  // Another program's save is noticed.
  T_Konv set = LoadStoreFile(Beside());
  ASSERT_EQ(SaveStoreFile(Beside(), set), "");
  EXPECT_TRUE(first.ChangedSinceRead());
}

}  // namespace
}  // namespace verbena
