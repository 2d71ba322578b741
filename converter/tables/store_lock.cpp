/*
 * Takes an exclusive flock on a file that its holder removes, so Acquire loops until the file it
 * has locked is still the one under the name, and only then sets fd_ and path_ for Release to
 * undo.
 */
#include "tables/store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace verbena {

StoreLock::StoreLock(StoreLock&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) { other.fd_ = -1; }

StoreLock& StoreLock::operator=(StoreLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
  }
  return *this;
}

std::string StoreLock::LockFileOf(const std::string& store) { return store + ".lock"; }

bool StoreLock::Acquire(const std::string& store, const std::function<void()>& waiting) {
  // flock sets two opens of one file against each other even within a process, so taking a held
  // store again would otherwise wait for ever.
  Release();
  const std::string path = LockFileOf(store);
  bool told = false;
  for (;;) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    // Another user's lock file may be readable only, and flock needs no write access.
    if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (!told && waiting) waiting();
      told = true;
      int rc;
      do {
        rc = ::flock(fd, LOCK_EX);
      } while (rc != 0 && errno == EINTR);
      if (rc != 0) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return false;
      }
    }
    // The holder before us removes the file as it lets go: ours counts only while it still has
    // the name.
    struct stat held, named;
    if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      fd_ = fd;
      path_ = path;
      return true;
    }
    ::close(fd);
  }
}

void StoreLock::Release() {
  // The name goes while the lock is still held: after the close another process could hold this
  // file, and removing its name would let a third lock a new one.
  if (fd_ < 0) return;
  (void)::unlink(path_.c_str());
  ::close(fd_);
  fd_ = -1;
  path_.clear();
}

}  // namespace verbena
