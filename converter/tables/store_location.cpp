#include "tables/store_location.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace verbena {

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// Makes the directory and the ones above it that are missing; false with errno.
bool MakeDirectories(const std::string& directory) {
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
    if (home.empty()) return {};
    data = home + (home.back() == '/' ? "" : "/") + ".local/share";
  }
  if (data.back() != '/') data += '/';
  return data + "verbena/" + kStoreFileName;
}

StoreLocation::StoreLocation(std::string besideProgram, std::string user)
    : besideProgram_(std::move(besideProgram)), user_(std::move(user)) {
  path_ = !user_.empty() && Exists(user_) ? user_ : besideProgram_;
}

StoreLocation StoreLocation::ForThisUser() { return StoreLocation(ProgramStorePath(), UserStorePath()); }

StoreLocation::Saved StoreLocation::Save(const T_Konv& set) {
  Saved saved;
  const std::optional<FileError> error = SaveStore(path_, set, {});
  if (!error) return saved;
  const bool mayNotWrite = error->Type == FileError::Kind::Write &&
                           (error->SystemError == EACCES || error->SystemError == EPERM ||
                            error->SystemError == EROFS);
  if (path_ != besideProgram_ || user_.empty() || !mayNotWrite) {
    saved.Error = error->Detail;
    return saved;
  }
  const std::string directory = user_.substr(0, user_.rfind('/'));
  if (!MakeDirectories(directory)) {
    saved.Error = error->Detail + "; and " + directory + " can't be made: " + ErrorText(errno);
    return saved;
  }
  StoreSaveOptions never;
  never.NeverReplace = true;
  if (const std::optional<FileError> userError = SaveStore(user_, set, never)) {
    saved.Error = userError->Detail;
    return saved;
  }
  path_ = user_;
  saved.Notice = "The tables can't be saved beside the program in " + besideProgram_ +
                 "; they are saved in " + user_ + " from now on.";
  return saved;
}

}  // namespace verbena
