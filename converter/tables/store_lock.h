// The lock around every change of a table store: a read, the change and the save, done by one
// process at a time. It is an flock on "STORE.lock" beside the store, a file that exists only
// while someone holds or waits for the lock (the holder removes it as it lets go; a waiter that
// then finds its file gone starts over with a new one), so that nothing stays beside the store; a
// holder that was killed leaves the empty file, which the next one takes and removes).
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

  // The lock file of the store at `store`.
  static std::string LockFileOf(const std::string& store);
  // Takes the lock of the store at `store`, waiting while another process holds it; `waiting` is
  // called once before the wait. False, with errno, when no lock file can be made beside the
  // store (a directory the user may not write).
  bool Acquire(const std::string& store, const std::function<void()>& waiting = {});
  // Lets go (removing the lock file); nothing happens when not held.
  void Release();
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace verbena
