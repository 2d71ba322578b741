// Where the tables live: the user's own store in the XDG data directory, the store beside the
// program, and the first save that can't go beside the program.
#include "tables/store_location.h"
#include "testing/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

}  // namespace
}  // namespace verbena
