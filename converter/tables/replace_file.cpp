#include "tables/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <random>
#include <set>

namespace verbena {

namespace {

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// At most `maxBytes` bytes of a name, not cutting a UTF-8 character in two.
std::string NameStart(const std::string& name, std::size_t maxBytes) {
  if (name.size() <= maxBytes) return name;
  std::size_t end = maxBytes;
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
  return name.substr(0, end);
}

// Gives `from` the name `to` only when `to` names nothing; false with errno (EEXIST when taken).
bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: a hard link is made only where nothing stands either.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  if (::unlink(from.c_str()) != 0) {
    const int e = errno;
    (void)::unlink(to.c_str());
    errno = e;
    return false;
  }
  return true;
}

void SyncDirectory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // The rename is done; a file system that can't flush a directory still has the new file.
  (void)::fsync(fd);
  ::close(fd);
}

// What marks a name as this writer's temporary: "." NAME, a mark and six more characters. An
// unnamed file gets kLinkedMark, and is locked before it has the name; a file made under its name
// (no unnamed files here) gets kMadeMark, and is locked just after it was made.
constexpr std::string_view kLinkedMark = ".verbena-temp-";
constexpr std::string_view kMadeMark = ".verbena-new-";
constexpr int kTempSuffixLength = 6;
// A made temporary that nobody holds is left for this long, since it is locked only just after it
// was made.
constexpr int kStaleSeconds = 5;

std::atomic<bool> gUnnamed{true};

std::string RandomSuffix() {
  static std::mutex mutex;
  static std::mt19937_64 random{std::random_device{}() ^ static_cast<std::uint64_t>(::getpid())};
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  const std::lock_guard<std::mutex> lock(mutex);
  std::string suffix(kTempSuffixLength, 'x');
  for (char& c : suffix) c = kLetters[random() % (sizeof kLetters - 1)];
  return suffix;
}

// Which mark the name carries: kLinkedMark, kMadeMark, or none (empty).
std::string_view TemporaryMark(std::string_view name) {
  for (std::string_view mark : {kLinkedMark, kMadeMark}) {
    if (name.size() < 2 + mark.size() + kTempSuffixLength || name[0] != '.') continue;
    if (name.substr(name.size() - kTempSuffixLength - mark.size(), mark.size()) == mark) return mark;
  }
  return {};
}

// Tidies each directory once per process, before the first file is written there.
void TidyOnce(const std::string& directory) {
  static std::mutex mutex;
  static std::set<std::string> tidied;
  {
    const std::lock_guard<std::mutex> lock(mutex);
    if (!tidied.insert(directory).second) return;
  }
  RemoveStaleTemporaries(directory);
}

// The new file under way. It is unnamed where the file system allows it and gets a name only just
// before it takes the target's; a named one is removed unless it was given the target's name.
// Either way it is locked (flock) for as long as this writer has it, which is how a later run
// tells a temporary in use from one that a killed run left.
class Temporary {
 public:
  explicit Temporary(const std::string& target)
      : directory_(DirectoryOf(target)), prefix_("." + NameStart(NameOf(target), 64)) {
    TidyOnce(directory_);
    if (gUnnamed) {
      fd_ = ::open(directory_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
      if (fd_ >= 0) {
        (void)::flock(fd_, LOCK_EX);
        return;
      }
    }
    // No unnamed files here: a fresh name, taken only where nothing stands.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
      path_ = directory_ + "/" + prefix_ + std::string(kMadeMark) + RandomSuffix();
      fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
      error_ = errno;
      path_.clear();
      return;
    }
    (void)::flock(fd_, LOCK_EX);
  }
  ~Temporary() {
    if (!path_.empty()) ::unlink(path_.c_str());
    if (fd_ >= 0) ::close(fd_);
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

  int fd() const { return fd_; }
  int error() const { return error_; }

  // Gives the file the name `target` when nothing stands there; false with errno (EEXIST when
  // taken).
  bool LinkAs(const std::string& target) {
    if (!path_.empty()) return RenameNoReplace(path_, target) && (path_.clear(), true);
    return ::linkat(AT_FDCWD, ProcName().c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0;
  }
  // Gives the file the name `target`, replacing what stands there; false with errno.
  bool RenameOver(const std::string& target) {
    if (path_.empty()) {
      // The unnamed file gets a temporary name first: rename is what replaces a file whole.
      for (int attempt = 0;; ++attempt) {
        std::string named = directory_ + "/" + prefix_ + std::string(kLinkedMark) + RandomSuffix();
        if (::linkat(AT_FDCWD, ProcName().c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW) == 0) {
          path_ = std::move(named);
          break;
        }
        if (errno != EEXIST || attempt == 100) return false;
      }
    }
    if (::rename(path_.c_str(), target.c_str()) != 0) return false;
    path_.clear();
    return true;
  }

 private:
  std::string ProcName() const { return "/proc/self/fd/" + std::to_string(fd_); }

  std::string directory_;
  std::string prefix_;
  std::string path_;  // empty while the file has no name
  int fd_ = -1;
  int error_ = 0;
};

FileError WriteError(const std::string& what, int error) {
  return {FileError::Kind::Write, what + ": " + ErrorText(error), error};
}

// A second name for `file`: a hard link, so that the file keeps its own name too. A file
// system without hard links (or a file the user may not link) has the file moved instead.
enum class BackupWay { None, Linked, Moved };

bool NoHardLinks(int error) { return error == EPERM || error == EOPNOTSUPP || error == EMLINK; }

// Makes the backup of `file`; the name taken goes to `backup`, how it was made to `way`. A file
// that the new file replaces gets a second name, so that its own is never missing; any other
// (the source of a copy into another directory) is moved to the backup name.
std::optional<FileError> MakeBackup(const std::string& file, bool replaced, const ReplaceOptions& options,
                                    std::string& backup, BackupWay& way) {
  way = BackupWay::Linked;
  auto second = [&](const std::string& name) {
    return replaced ? ::link(file.c_str(), name.c_str()) : (errno = EPERM, -1);
  };
  if (options.ReplaceOlderBackup) {
    backup = options.BackupNames(0);
    // The older backup goes first; the file itself keeps its name throughout.
    if (::unlink(backup.c_str()) != 0 && errno != ENOENT) {
      // fails below with the reason
    }
    if (second(backup) == 0) return std::nullopt;
    if (NoHardLinks(errno) && ::rename(file.c_str(), backup.c_str()) == 0) {
      way = BackupWay::Moved;
      return std::nullopt;
    }
  } else {
    for (int attempt = 0; attempt < 10000; ++attempt) {
      backup = options.BackupNames(attempt);
      if (second(backup) == 0) return std::nullopt;
      if (NoHardLinks(errno)) {
        if (RenameNoReplace(file, backup)) {
          way = BackupWay::Moved;
          return std::nullopt;
        }
      }
      if (errno != EEXIST) break;
    }
  }
  const int e = errno;
  FileError error{FileError::Kind::Backup, "can't keep " + file + " as " + backup + ": " + ErrorText(e), e};
  backup.clear();
  way = BackupWay::None;
  return error;
}

// Takes back a backup made for a file that then could not be replaced.
void UndoBackup(const std::string& file, const std::string& backup, BackupWay way) {
  if (way == BackupWay::Linked) (void)::unlink(backup.c_str());
  if (way == BackupWay::Moved) (void)RenameNoReplace(backup, file);
}

}  // namespace

std::string ErrorText(int error) {
  switch (error) {
    case kIsFifoError:
      return "a FIFO, not a regular file";
    case kIsDeviceError:
      return "a device, not a regular file";
    case kIsSocketError:
      return "a socket, not a regular file";
    default:
      return std::strerror(error);
  }
}

int NotRegularError(mode_t mode) {
  if (S_ISREG(mode)) return 0;
  if (S_ISDIR(mode)) return EISDIR;
  if (S_ISFIFO(mode)) return kIsFifoError;
  if (S_ISSOCK(mode)) return kIsSocketError;
  return kIsDeviceError;
}

int OpenRegularFile(const std::string& path, int flags) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return -1;
  if (const int e = NotRegularError(st.st_mode)) {
    errno = e;
    return -1;
  }
  // It may have been swapped for something else meanwhile: opened without waiting, then looked at
  // again through the descriptor.
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  int e = ::fstat(fd, &st) == 0 ? NotRegularError(st.st_mode) : errno;
  if (e == 0 && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) e = errno;
  if (e != 0) {
    ::close(fd);
    errno = e;
    return -1;
  }
  return fd;
}

void RemoveStaleTemporaries(const std::string& directory) {
  const int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  DIR* listing = ::fdopendir(dir);
  if (!listing) {
    ::close(dir);
    return;
  }
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view mark = TemporaryMark(entry->d_name);
    if (mark.empty()) continue;
    const int fd = ::openat(dir, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    // A writer holds its temporary locked; one nobody holds is a killed run's.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (mark == kLinkedMark || now - st.st_mtime >= kStaleSeconds) &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      (void)::unlinkat(dir, entry->d_name, 0);
    }
    ::close(fd);
  }
  ::closedir(listing);
}

void UseUnnamedTemporaries(bool use) { gUnnamed = use; }

bool FileSink::Flush() {
  const char* data = buffer_.get();
  std::size_t size = size_;
  while (!failed() && size > 0) {
    const ssize_t n = ::write(fd_, data, size);
    if (n < 0) {
      if (errno != EINTR) error_ = errno;
      continue;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
    written_ += static_cast<std::uint64_t>(n);
  }
  size_ = 0;
  if (!failed() && written_ - started_ >= kStartWriteback) {
    (void)::sync_file_range(fd_, static_cast<off_t>(started_), static_cast<off_t>(written_ - started_),
                            SYNC_FILE_RANGE_WRITE);
    started_ = written_;
  }
  return !failed();
}

bool FileSink::Restart() {
  size_ = 0;
  written_ = started_ = 0;
  if (!failed() && (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0)) error_ = errno;
  return !failed();
}

// A new file written and waiting for its name.
struct ReplaceBatch::File {
  std::string target;  // where the link points, when it is one
  ReplaceOptions options;
  Done done;
  Temporary temp;
  File(std::string target, ReplaceOptions options, Done done)
      : target(std::move(target)), options(std::move(options)), done(std::move(done)), temp(this->target) {}
};

ReplaceBatch::ReplaceBatch() = default;
ReplaceBatch::~ReplaceBatch() = default;

std::size_t ReplaceBatch::Pending() const { return files_.size(); }

void ReplaceBatch::Add(const std::string& target, const ContentWriter& write, const ReplaceOptions& options,
                       Done done) {
  // A link is written where it points, so that the link itself stays.
  std::string resolved = target;
  struct stat st;
  if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(target.c_str(), nullptr)) {
      resolved = real;
      std::free(real);
    }
  }
  // Only a regular file is replaced: a FIFO, device or directory under the name stays as it is.
  for (const std::string& path : {resolved, options.BackupOf}) {
    if (path.empty() || ::stat(path.c_str(), &st) != 0) continue;
    if (const int e = NotRegularError(st.st_mode)) {
      return done(FileError{FileError::Kind::Write, path + " is left alone: " + ErrorText(e), e}, Replaced{});
    }
  }
  auto file = std::make_unique<File>(resolved, options, std::move(done));
  const std::string& name = file->target;
  Temporary& temp = file->temp;
  auto fail = [&](const FileError& error) { file->done(error, Replaced{}); };
  if (temp.fd() < 0) return fail(WriteError("can't create a file in " + DirectoryOf(name), temp.error()));

  FileSink sink(temp.fd());
  if (std::optional<FileError> stopped = write(sink)) return fail(*stopped);
  if (!sink.Flush()) return fail(WriteError("writing " + name + " failed", sink.error()));
  if (::stat(name.c_str(), &st) == 0) {
    if (::fchown(temp.fd(), st.st_uid, st.st_gid) != 0 && ::fchown(temp.fd(), static_cast<uid_t>(-1), st.st_gid) != 0) {
      // the file stays the writing user's
    }
    ::fchmod(temp.fd(), st.st_mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(temp.fd(), 0666 & ~mask);
  }
  // The disk may start on it now; Commit waits for it.
  (void)::sync_file_range(temp.fd(), 0, 0, SYNC_FILE_RANGE_WRITE);
  files_.push_back(std::move(file));
}

void ReplaceBatch::Commit() {
  std::vector<std::unique_ptr<File>> files = std::move(files_);
  files_.clear();
  std::vector<std::optional<FileError>> errors(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (::fsync(files[i]->temp.fd()) != 0) errors[i] = WriteError("writing " + files[i]->target + " failed", errno);
  }
  std::vector<std::string> directories;
  std::vector<Replaced> replaced(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (errors[i]) continue;
    File& f = *files[i];
    if (f.options.LastCheck) {
      if ((errors[i] = f.options.LastCheck())) continue;
    }
    std::string backup;
    BackupWay way = BackupWay::None;
    if (!f.options.BackupOf.empty()) {
      if ((errors[i] = MakeBackup(f.options.BackupOf, f.options.BackupOf == f.target, f.options, backup, way)))
        continue;
    }
    const bool renamed = f.options.NeverReplaceTarget ? f.temp.LinkAs(f.target) : f.temp.RenameOver(f.target);
    if (!renamed) {
      const int e = errno;
      UndoBackup(f.options.BackupOf, backup, way);
      errors[i] = WriteError("can't replace " + f.target, e);
      continue;
    }
    replaced[i] = {f.target, backup};
    for (const std::string& d : {DirectoryOf(f.target), backup.empty() ? std::string() : DirectoryOf(backup)}) {
      if (!d.empty() && std::find(directories.begin(), directories.end(), d) == directories.end())
        directories.push_back(d);
    }
  }
  for (const std::string& d : directories) SyncDirectory(d);
  for (std::size_t i = 0; i < files.size(); ++i) files[i]->done(errors[i], replaced[i]);
}

std::optional<FileError> ReplaceFile(const std::string& target, const ContentWriter& write,
                                     const ReplaceOptions& options, Replaced* replaced) {
  std::optional<FileError> result;
  ReplaceBatch batch;
  batch.Add(target, write, options, [&](const std::optional<FileError>& error, const Replaced& where) {
    result = error;
    if (replaced && !error) *replaced = where;
  });
  batch.Commit();
  return result;
}

}  // namespace verbena
