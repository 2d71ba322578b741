/*
 * Keeps changes to one table store apart between processes with an exclusive flock on a lock file
 * named after the resolved store path. Acquire and TryAcquire both go through Take, which opens or
 * makes the file, locks it and then checks that the name still leads to the locked file. fd_ and
 * path_ are the held state: they are set together on success, handed on by a move and given up by
 * Release, which the destructor also calls.
 */
#include "tables/store_lock.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "tables/replace_file.h"
#include "tables/tcstream.h"

namespace verbena {
namespace {

std::string RealPath(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return {};
  std::string resolved = real;
  std::free(real);
  return resolved;
}

// The file a store's name leads to: through every symbolic link, also one that points to a store
// not made yet, and through the links among its folders.
std::string ResolvedStore(const std::string& store) {
  std::string path = AbsolutePath(store);
  // realpath fails for a store not made yet, so the last link is followed by hand: /a/S linking to
  // ../b/T becomes /a/../b/T, and with T missing its folder resolves to give /b/T. The hop limit
  // ends a circle of links.
  for (int hops = 0; hops < 40; ++hops) {
    if (std::string real = RealPath(path); !real.empty()) return real;
    char target[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    if (n > 0 && static_cast<std::size_t>(n) < sizeof target) {
      const std::string link(target, static_cast<std::size_t>(n));
      path = link.front() == '/' ? link : folder + "/" + link;
      continue;
    }
    const std::string realFolder = RealPath(folder);
    if (realFolder.empty()) return path;
    return (realFolder == "/" ? "" : realFolder) + path.substr(slash);
  }
  return path;
}

}  // namespace

StoreLock::StoreLock(StoreLock&& other) noexcept
    : fd_(other.fd_),
      path_(std::move(other.path_)),
      problem_(std::move(other.problem_)),
      problemFile_(std::move(other.problemFile_)),
      problemError_(other.problemError_) {
  // Without this the destructor of the moved-from object would close the descriptor now owned
  // here.
  other.fd_ = -1;
}

StoreLock& StoreLock::operator=(StoreLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    problem_ = std::move(other.problem_);
    problemFile_ = std::move(other.problemFile_);
    problemError_ = other.problemError_;
    other.fd_ = -1;
  }
  return *this;
}

std::string StoreLock::LockFileOf(const std::string& store) { return ResolvedStore(store) + ".lock"; }

bool StoreLock::Acquire(const std::string& store, const std::function<void()>& waiting) {
  return Take(store, true, waiting) == Attempt::Held;
}

StoreLock::Attempt StoreLock::TryAcquire(const std::string& store) { return Take(store, false, {}); }

StoreLock::Attempt StoreLock::Take(const std::string& store, bool wait, const std::function<void()>& waiting) {
  // Must come first: a second open of the same file gets a lock of its own, so waiting for it
  // while still holding the first would never end.
  Release();
  problem_.clear();
  problemFile_.clear();
  problemError_ = 0;
  const std::string path = LockFileOf(store);
  const auto fail = [&](int error) {
    problemFile_ = path;
    problemError_ = error;
    problem_ =
        "the lock " + path + " cannot be taken: " + (error == ELOOP ? "it is a symbolic link" : ErrorText(error));
    // Set last, since building the message or closing the descriptor may have changed errno.
    errno = error;
    return Attempt::Failed;
  };
  bool told = false;
  for (;;) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    // flock needs no write access, so a file left by another user can be locked through a
    // read-only descriptor. O_NONBLOCK keeps this open from hanging on a FIFO.
    if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail(errno);
    struct stat held;
    if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
      const int error = S_ISREG(held.st_mode) ? errno : NotRegularError(held.st_mode);
      ::close(fd);
      return fail(error);
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      // The first try does not block, which is how Busy is told from Held and how `waiting` is
      // called only when there is a wait.
      if (!wait) {
        ::close(fd);
        return Attempt::Busy;
      }
      if (!told && waiting) waiting();
      told = true;
      int rc;
      do {
        rc = ::flock(fd, LOCK_EX);
      } while (rc != 0 && errno == EINTR);
      if (rc != 0) {
        const int e = errno;
        ::close(fd);
        return fail(e);
      }
    }
    // The holder before us removes the file as it lets go: ours counts only while it still has
    // the name.
    struct stat named;
    // Device and inode are compared because a waiter can get the lock on a file already unlinked,
    // while a third process locks a new file of the same name. On a mismatch the loop starts over
    // with a fresh open.
    if (::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      fd_ = fd;
      path_ = path;
      return Attempt::Held;
    }
    ::close(fd);
  }
}

// The name is removed while the lock is still held. Closing first would let a waiter take the lock
// and pass the check in Take, and the unlink would then remove the file it holds.
void StoreLock::Release() {
  if (fd_ < 0) return;
  (void)::unlink(path_.c_str());
  ::close(fd_);
  fd_ = -1;
  path_.clear();
}

}  // namespace verbena
