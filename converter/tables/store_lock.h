// The lock around every change of a table store: a read, the change and the save, done by one
// process at a time. It is an flock on "STORE.lock" beside the store file itself (the store's
// name resolved through its symbolic links, so that every name of one store shares one lock), a
// file that exists only while someone holds or waits for the lock (the holder removes it as it
// lets go; a waiter that then finds its file gone starts over with a new one), so that nothing
// stays beside the store; a holder that was killed leaves the empty file, which the next one
// takes and removes).
#pragma once

#include <functional>
#include <string>

namespace verbena {

class StoreLock {
 public:
  StoreLock() = default;
  ~StoreLock() { Release(); }
  StoreLock(StoreLock&& other) noexcept;
  StoreLock& operator=(StoreLock&& other) noexcept;
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

  // The lock file of the store at `store`, beside the file the name leads to (or would lead to,
  // for a store not made yet).
  static std::string LockFileOf(const std::string& store);
  // Takes the lock of the store at `store`, waiting while another process holds it; `waiting` is
  // called once before the wait. False, with errno and Problem(), when the lock file cannot be
  // made or opened (a directory the user may not write, a directory or a symbolic link in its
  // place).
  bool Acquire(const std::string& store, const std::function<void()>& waiting = {});
  enum class Attempt { Held, Busy, Failed };
  // Takes the lock only if nobody holds it: Busy when another process does (nothing is kept),
  // Failed as for Acquire.
  Attempt TryAcquire(const std::string& store);
  // Lets go (removing the lock file); nothing happens when not held.
  void Release();
  bool Held() const { return fd_ >= 0; }
  // Why the last Acquire or TryAcquire failed, naming the lock file (UTF-8); empty otherwise.
  const std::string& Problem() const { return problem_; }
  // The same as parts, for a window that words it itself: the lock file and the errno-like code
  // (ELOOP for a symbolic link in its place, NotRegularError's codes for a directory or another
  // kind of file).
  const std::string& ProblemFile() const { return problemFile_; }
  int ProblemError() const { return problemError_; }

 private:
  Attempt Take(const std::string& store, bool wait, const std::function<void()>& waiting);

  int fd_ = -1;
  std::string path_;
  std::string problem_;
  std::string problemFile_;
  int problemError_ = 0;
};

}  // namespace verbena
