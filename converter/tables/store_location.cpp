/*
 * Chooses among three places for the table store (the user's, beside the program, installed) and
 * moves saving to the user's store when the current one can't be written. Choose sets path_ from
 * what exists on disk, and Read, ChangedSinceRead and Save work on that path. They share read_,
 * the identity of the store as last read or saved, which tells a change made elsewhere from this
 * object's own save. Hold and TryHold take a lock before choosing again, so a Read belongs after
 * them.
 */
#include "tables/store_location.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace verbena {

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// Makes the directory and the ones above it that are missing; false with errno.
bool MakeDirectories(const std::string& directory) {
  // The search starts at 1 to skip the root slash: "/home/a/.local" makes "/home", "/home/a",
  // then, with no slash left, the whole path.
  for (std::size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
    const std::string part = directory.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

std::string HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
  return {};
}

}  // namespace

std::string UserStorePath() {
  std::string data;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
    data = xdg;
  } else {
    const std::string home = HomeDirectory();
    // An empty path means there is no user's store; the callers test for that before using it.
    if (home.empty()) return {};
    data = home + (home.back() == '/' ? "" : "/") + ".local/share";
  }
  if (data.back() != '/') data += '/';
  return data + "verbena/" + kStoreFileName;
}

std::string InstalledStorePath() {
  const std::string bin = ProgramDirectory();
  const std::size_t slash = bin.rfind('/');
  // "/usr/bin" gives "/usr", while "/bin" gives an empty prefix and so "/share/verbena/".
  const std::string prefix = slash == std::string::npos || slash == 0 ? std::string() : bin.substr(0, slash);
  return prefix + "/share/verbena/" + kStoreFileName;
}

StoreLocation::StoreLocation(std::string besideProgram, std::string user, std::string installed)
    : besideProgram_(std::move(besideProgram)), user_(std::move(user)), installed_(std::move(installed)) {
  Choose();
}

void StoreLocation::Choose() {
  if (!user_.empty() && Exists(user_)) {
    path_ = user_;
  } else if (!installed_.empty() && !Exists(besideProgram_) && Exists(installed_)) {
    path_ = installed_;
  } else {
    // Taken even when nothing exists there, so a first save is tried beside the program.
    path_ = besideProgram_;
  }
}

StoreLocation StoreLocation::ForThisUser() {
  return StoreLocation(ProgramStorePath(), UserStorePath(), InstalledStorePath());
}

StoreLocation::Identity StoreLocation::IdentityOf(const std::string& path) {
  struct stat st;
  // A missing file has the empty identity, so a store that appears or vanishes after Read counts
  // as changed.
  if (::stat(path.c_str(), &st) != 0) return {};
  return {st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
}

StoreRead StoreLocation::Read() {
  // Taken before the contents: a change during the read then shows in ChangedSinceRead instead of
  // being missed.
  read_ = IdentityOf(path_);
  StoreRead read = ReadStoreFile(path_);
  readDamaged_ = read.Condition == StoreRead::State::Damaged;
  return read;
}

bool StoreLocation::ChangedSinceRead() const { return !(IdentityOf(path_) == read_); }

StoreLock StoreLocation::Hold(const std::function<void()>& waiting) {
  StoreLock lock;
  const bool installed = !installed_.empty() && path_ == installed_;
  if (installed || !lock.Acquire(path_, waiting)) {
    // When the store's directory can't be written, a save goes to the user's store: that one is
    // locked. Any other lock that cannot be taken stays not held, with its problem.
    const bool mayNotWrite = installed || errno == EACCES || errno == EPERM || errno == EROFS;
    const std::string directory = user_.substr(0, user_.rfind('/'));
    // MakeDirectories may overwrite errno, so mayNotWrite has to be worked out before it.
    if (mayNotWrite && path_ != user_ && !user_.empty() && MakeDirectories(directory)) {
      (void)lock.Acquire(user_, waiting);
    }
  }
  // Another process may have created the user's store during the wait.
  Choose();
  return lock;
}

StoreLock::Attempt StoreLocation::TryHold(StoreLock& lock) {
  const bool installed = !installed_.empty() && path_ == installed_;
  // An installed store is never locked itself; starting as Failed leads straight to the user's
  // store.
  StoreLock::Attempt attempt = installed ? StoreLock::Attempt::Failed : lock.TryAcquire(path_);
  if (attempt == StoreLock::Attempt::Failed) {
    const bool mayNotWrite = installed || errno == EACCES || errno == EPERM || errno == EROFS;
    const std::string directory = user_.substr(0, user_.rfind('/'));
    if (mayNotWrite && path_ != user_ && !user_.empty() && MakeDirectories(directory)) {
      attempt = lock.TryAcquire(user_);
    }
  }
  if (attempt == StoreLock::Attempt::Held) Choose();
  return attempt;
}

StoreLocation::Saved StoreLocation::Save(const T_Konv& set) {
  Saved saved;
  std::optional<FileError> error;
  const bool installed = !installed_.empty() && path_ == installed_;
  if (!installed) {
    error = SaveStore(path_, set, {});
    if (!error) {
      read_ = IdentityOf(path_);
      readDamaged_ = false;
      return saved;
    }
  }
  const bool mayNotWrite =
      installed || (error->Type == FileError::Kind::Write &&
                    (error->SystemError == EACCES || error->SystemError == EPERM || error->SystemError == EROFS));
  // For an installed store this holds only when user_ is empty, hence the message about the home
  // directory.
  if ((path_ != besideProgram_ && !installed) || user_.empty() || !mayNotWrite) {
    saved.Error = installed ? "the installed tables in " + path_ + " are not changed, and no home directory is known"
                            : error->Detail;
    saved.SystemError = installed ? 0 : error->SystemError;
    return saved;
  }
  const std::string directory = user_.substr(0, user_.rfind('/'));
  if (!MakeDirectories(directory)) {
    // Kept before the message is built, since building it may change errno.
    saved.SystemError = errno;
    saved.Error = (installed ? "the installed tables are not changed" : error->Detail) + "; and " + directory +
                  " can't be made: " + ErrorText(saved.SystemError);
    return saved;
  }
  // Choose prefers an existing user's store, so one found here appeared later and may hold another
  // run's tables.
  StoreSaveOptions never;
  never.NeverReplace = true;
  if (const std::optional<FileError> userError = SaveStore(user_, set, never)) {
    saved.Error = userError->Detail;
    saved.SystemError = userError->SystemError;
    return saved;
  }
  saved.Notice =
      installed ? "The tables installed in " + path_ + " are not changed; they are saved in " + user_ + " from now on."
                : "The tables can't be saved beside the program in " + besideProgram_ + "; they are saved in " + user_ +
                      " from now on.";
  // Switched only after the save succeeded; on failure path_ and read_ still describe the old
  // store.
  path_ = user_;
  read_ = IdentityOf(path_);
  readDamaged_ = false;
  return saved;
}

}  // namespace verbena
