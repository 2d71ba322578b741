#include "tables/replace_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The new file under way; removed unless it was given the target's name.
class Temporary {
 public:
  explicit Temporary(const std::string& target) {
    // A long file name leaves no room for the additions: only its start is used.
    path_ = DirectoryOf(target) + "/." + NameStart(NameOf(target), 64) + ".XXXXXX";
    fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
    if (fd_ < 0) {
      error_ = errno;
      path_.clear();
    }
  }
  ~Temporary() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

  int fd() const { return fd_; }
  int error() const { return error_; }
  const std::string& path() const { return path_; }
  // Closes the file; false with errno.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }
  void Kept() { path_.clear(); }

 private:
  std::string path_;
  int fd_ = -1;
  int error_ = 0;
};

FileError WriteError(const std::string& what, int error) {
  return {FileError::Kind::Write, what + ": " + ErrorText(error), error};
}

// Moves `file` to its backup name; the name taken goes to `backup`.
std::optional<FileError> MoveToBackup(const std::string& file, const ReplaceOptions& options,
                                      std::string& backup) {
  if (options.ReplaceOlderBackup) {
    backup = options.BackupNames(0);
    if (::rename(file.c_str(), backup.c_str()) == 0) return std::nullopt;
  } else {
    for (int attempt = 0; attempt < 10000; ++attempt) {
      backup = options.BackupNames(attempt);
      if (RenameNoReplace(file, backup)) return std::nullopt;
      if (errno != EEXIST) break;
    }
  }
  const int e = errno;
  FileError error{FileError::Kind::Backup, "can't move " + file + " to " + backup + ": " + ErrorText(e), e};
  backup.clear();
  return error;
}

}  // namespace

std::string ErrorText(int error) { return std::strerror(error); }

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
  }
  size_ = 0;
  return !failed();
}

bool FileSink::Restart() {
  size_ = 0;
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
  auto file = std::make_unique<File>(resolved, options, std::move(done));
  const std::string& name = file->target;
  Temporary& temp = file->temp;
  auto fail = [&](const FileError& error) { file->done(error, Replaced{}); };
  if (temp.fd() < 0) return fail(WriteError("can't create a file in " + DirectoryOf(name), temp.error()));

  FileSink sink(temp.fd());
  if (std::optional<FileError> stopped = write(sink)) return fail(*stopped);
  if (!sink.Flush()) return fail(WriteError("writing " + name + " failed", sink.error()));
  if (::stat(name.c_str(), &st) == 0) {
    if (::fchown(temp.fd(), st.st_uid, st.st_gid) != 0 &&
        ::fchown(temp.fd(), static_cast<uid_t>(-1), st.st_gid) != 0) {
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
    Temporary& temp = files[i]->temp;
    if (::fsync(temp.fd()) != 0 || !temp.Close()) errors[i] = WriteError("writing " + files[i]->target + " failed", errno);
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
    if (!f.options.BackupOf.empty()) {
      if ((errors[i] = MoveToBackup(f.options.BackupOf, f.options, backup))) continue;
    }
    const bool renamed = f.options.NeverReplaceTarget ? RenameNoReplace(f.temp.path(), f.target)
                                                      : ::rename(f.temp.path().c_str(), f.target.c_str()) == 0;
    if (!renamed) {
      const int e = errno;
      if (!backup.empty()) (void)RenameNoReplace(backup, f.options.BackupOf);
      errors[i] = WriteError("can't replace " + f.target, e);
      continue;
    }
    f.temp.Kept();
    replaced[i] = {f.target, backup};
    for (const std::string& d : {DirectoryOf(f.target), backup.empty() ? std::string() : DirectoryOf(backup)}) {
      if (!d.empty() && std::find(directories.begin(), directories.end(), d) == directories.end()) directories.push_back(d);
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
