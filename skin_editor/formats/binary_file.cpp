/*
 * Reads go through pread at explicit offsets, so they share no file position, and each is checked
 * against the size taken when the file was opened. ReadWholeFile builds on that reader.
 * ReplaceFile works in a fixed order: resolve the target, write a temporary file beside it, set
 * its mode, flush, close, rename, then flush the directory. Until the rename succeeds the target
 * is not touched.
 */
#include "formats/binary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace tessaly {

BinaryReader::BinaryReader(const std::string& path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return;
  struct stat st {};
  // Only a regular file has an st_size that bounds its contents. Otherwise fd_ returns to -1 and
  // size_ stays 0, so IsOpen is false and reads yield nothing.
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    return;
  }
  size_ = static_cast<std::uint64_t>(st.st_size);
}

BinaryReader::~BinaryReader() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t BinaryReader::ReadSome(std::uint64_t offset, std::span<std::uint8_t> dst) const {
  if (fd_ < 0 || offset >= size_) return 0;
  std::size_t want = dst.size();
  if (want > size_ - offset) want = static_cast<std::size_t>(size_ - offset);
  std::size_t done = 0;
  while (done < want) {
    ssize_t n = ::pread(fd_, dst.data() + done, want - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    // Zero here means the file became shorter after it was opened; the caller gets the short
    // count.
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

bool BinaryReader::ReadAt(std::uint64_t offset, std::span<std::uint8_t> dst) const {
  // The offset test comes first so that the unsigned subtraction cannot wrap. An empty read
  // exactly at the end succeeds.
  if (fd_ < 0 || offset > size_ || dst.size() > size_ - offset) return false;
  return ReadSome(offset, dst) == dst.size();
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path, std::uint64_t max_bytes) {
  BinaryReader in(path);
  // The limit is checked before the buffer is allocated, so an oversized file costs no memory.
  if (!in.IsOpen() || in.Size() > max_bytes) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.Size()));
  if (!in.ReadAt(0, bytes)) return std::nullopt;
  return bytes;
}

namespace {

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void SetError(std::string* error, const std::string& what) {
  if (error) *error = what;
}

}  // namespace

bool ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string* error) {
  if (path.empty()) {
    SetError(error, "no file name");
    return false;
  }
  // Follow a symbolic link so that the file it names is replaced, not the link.
  std::string target = path;
  mode_t mode = 0666;
  bool existed = false;
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) {
      char resolved[PATH_MAX];
      if (::realpath(path.c_str(), resolved) != nullptr) target = resolved;
    }
    if (::stat(target.c_str(), &st) == 0) {
      if (!S_ISREG(st.st_mode)) {
        SetError(error, "the name is not a regular file");
        return false;
      }
      existed = true;
      mode = st.st_mode & 07777;
    }
  }

  const std::size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  // For "/skins/base.pcx" the prefix is "/skins/bas", giving names such as "/skins/bas1234.TMP".
  // Sharing the directory keeps the rename within one file system.
  const std::string prefix = (slash == std::string::npos ? std::string() : dir) + base.substr(0, 3);

  // A new file beside the target, created exclusively.
  std::string temp;
  int fd = -1;
  for (unsigned n = static_cast<unsigned>(::getpid()) % 100000u, tries = 0; tries < 1000; ++n, ++tries) {
    temp = prefix + std::to_string(n) + ".TMP";
    // A replacement stays private to its owner until fchmod copies the old bits; a new file gets
    // 0666 less the umask.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, existed ? 0600 : 0666);
    if (fd >= 0 || errno != EEXIST) break;
  }
  if (fd < 0) {
    SetError(error, std::strerror(errno));
    return false;
  }

  bool ok = WriteAll(fd, bytes);
  // Saved now because close and unlink below may overwrite errno. A write returning 0 sets none,
  // hence EIO.
  int saved_errno = ok ? 0 : (errno ? errno : EIO);
  if (ok && existed && ::fchmod(fd, mode) != 0) {
    // Keeping the old permission bits is best effort (another owner's file, for instance).
  }
  // Flushing before the rename keeps a crash from leaving the target name on incomplete data.
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    saved_errno = errno;
  }
  // The descriptor is closed even after a failure, but the first error is the one reported.
  if (::close(fd) != 0 && ok) {
    ok = false;
    saved_errno = errno;
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    saved_errno = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    SetError(error, std::strerror(saved_errno));
    return false;
  }
  // Make the rename itself durable (best effort: some file systems refuse fsync on directories).
  int dfd = ::open(slash == std::string::npos ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

}  // namespace tessaly
