// Verbena's one way of replacing a file: the new contents are written to a fresh file beside the
// target, flushed to the disk, given the old file's owner and permissions, and renamed over the
// target; then the directory is flushed too. A crash at any moment leaves either the old file or
// the new one under the target's name, never a mix, and a failure leaves the target (and the file
// named for a backup) as they were, with no temporary file behind.
//
// Both the table store and the converted files are written here. The new file has no name while
// it is written (an unnamed file of the target's directory, where the file system allows it), so
// that a killed run leaves nothing behind; elsewhere it gets a name that marks it as Verbena's
// temporary, and a later run in that directory removes it once nobody writes it any more. Backups
// are made as a second name of the previous file, so that the target's name never goes missing.
// Only regular files are read or replaced: a FIFO, device, socket or directory is refused without
// ever being opened for blocking input or output.
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace verbena {

// errno-like codes for a path that names something other than a regular file (ErrorText says
// what it is); a directory gives EISDIR.
inline constexpr int kIsFifoError = 0x7101;
inline constexpr int kIsDeviceError = 0x7102;
inline constexpr int kIsSocketError = 0x7103;

// The code for a file of this type that is not a regular file (EISDIR, kIsFifoError, ...); 0 for
// a regular file.
int NotRegularError(mode_t mode);
// Opens an existing regular file with `flags` (O_RDONLY or O_RDWR, O_CLOEXEC is added) without
// ever blocking on it: anything but a regular file is refused before or right after a
// non-blocking open. The descriptor, or -1 with errno (one of the codes above for a file that is
// not regular).
int OpenRegularFile(const std::string& path, int flags);

// Why a file was not written or converted. Detail is the reason in UTF-8 for people; code looks
// only at the kind.
struct FileError {
  enum class Kind {
    Backup,             // the previous file could not be moved to its backup name
    Write,              // the new file could not be made, written, flushed or renamed
    ReadOnly,           // the file may not be written and no backup moves it out of the way
    NoDestinationName,  // no name could be made for the result in the destination directory
    NotEnoughMemory,    // a line or the result did not fit in memory
    Endless,            // a pair of the table would make a line grow without end: given up
    Changed,            // the file changed while it was converted
    Read,               // reading the file failed part way
    CantHold,           // the file holds a character that the target code page can't hold
  };
  Kind Type = Kind::Write;
  std::string Detail;
  int SystemError = 0;  // errno of the failed call, when one failed
};

// Buffered output to the new file, written through the descriptor it was created with.
class FileSink {
 public:
  explicit FileSink(int fd) : fd_(fd) {}
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  void Put(std::string_view bytes) {
    if (failed() || bytes.empty()) return;
    std::memcpy(Extend(bytes.size()), bytes.data(), bytes.size());
    Extended(bytes.size());
  }
  // Room for up to `size` more bytes at the end of the buffer, to be filled before the next call;
  // Extended then takes in the `used` bytes written there.
  char* Extend(std::size_t size) {
    if (size_ + size > capacity_) {
      // The buffer doubles from 4 KiB up to a chunk and a page, so that a small file never costs a
      // whole chunk of memory.
      const std::size_t capacity =
          std::max(size_ + size, std::min(std::max<std::size_t>(2 * capacity_, 4096), kChunk + 4096));
      std::unique_ptr<char[]> grown(new char[capacity]);
      if (size_) std::memcpy(grown.get(), buffer_.get(), size_);
      buffer_ = std::move(grown);
      capacity_ = capacity;
    }
    return buffer_.get() + size_;
  }
  void Extended(std::size_t used) {
    size_ = failed() ? 0 : size_ + used;
    if (size_ >= kChunk) Flush();
  }
  // Writes out what is buffered; false (errno kept in error()) once any write failed.
  bool Flush();
  bool failed() const { return error_ != 0; }
  int error() const { return error_; }
  // The descriptor itself, for writers that do their own transfers (they Flush first).
  int fd() const { return fd_; }
  // Records a failure of such a transfer.
  void Fail(int error) { error_ = error; }
  // Drops everything written so far, to write the contents anew; false (error() set) on failure.
  bool Restart();

 private:
  static constexpr std::size_t kChunk = 1 << 20;
  // Every this many bytes written, the disk is asked to start on them, so that it works while the
  // rest is made and the last flush waits only for the tail.
  static constexpr std::uint64_t kStartWriteback = std::uint64_t{8} << 20;
  int fd_;
  int error_ = 0;
  std::uint64_t written_ = 0, started_ = 0;
  std::unique_ptr<char[]> buffer_;
  std::size_t size_ = 0, capacity_ = 0;
};

// Writes the whole new contents; returns none, or why it stopped (the new file is then dropped).
using ContentWriter = std::function<std::optional<FileError>(FileSink&)>;

struct ReplaceOptions {
  // A file to move to a backup name before the new file takes the target's name (usually the
  // target itself). Empty: no backup.
  std::string BackupOf;
  // The backup names to try, from 0 on. The first that names nothing is taken, and no file is
  // ever replaced, unless ReplaceOlderBackup: then name 0 is taken, replacing what it names.
  std::function<std::string(int attempt)> BackupNames;
  bool ReplaceOlderBackup = false;
  // Fail (Write, EEXIST) instead of replacing a target that exists at the moment of the rename.
  bool NeverReplaceTarget = false;
  // Asked just before the backup and the rename; a FileError returned stops the file there (the
  // source changed meanwhile, say).
  std::function<std::optional<FileError>()> LastCheck;
};

struct Replaced {
  std::string Target;  // the file written: the target, or where its symbolic link points
  std::string Backup;  // where BackupOf went; empty without a backup
};

// Replaces `target` with what `write` writes. A target that is a symbolic link is written where
// the link points, and the link stays. A new file gets the permissions 0666 less the umask; one
// that replaces a file takes its permissions and its owner (at least its group, for a user who may
// not give files away).
std::optional<FileError> ReplaceFile(const std::string& target, const ContentWriter& write,
                                     const ReplaceOptions& options = {}, Replaced* replaced = nullptr);

// Several files replaced together, each as ReplaceFile does it, for less waiting on the disk: each
// new file is written at once; Commit then flushes them all to the disk (the disk writes them
// side by side), then gives each its name, and flushes each directory once. Each file on its own
// is replaced whole or not at all. Files not committed are removed when the batch goes.
class ReplaceBatch {
 public:
  // How one file ended: none, or why it was left as it was; `replaced` tells where it went.
  using Done = std::function<void(const std::optional<FileError>& error, const Replaced& replaced)>;

  ReplaceBatch();
  ~ReplaceBatch();
  ReplaceBatch(const ReplaceBatch&) = delete;
  ReplaceBatch& operator=(const ReplaceBatch&) = delete;

  // Writes the new file for `target`. `done` is called when the file is replaced at Commit, or at
  // once when writing it failed.
  void Add(const std::string& target, const ContentWriter& write, const ReplaceOptions& options, Done done);
  // Replaces every file added since the last Commit, calling each `done` in the order of Add.
  void Commit();
  std::size_t Pending() const;

 private:
  struct File;
  std::vector<std::unique_ptr<File>> files_;
};

// The reason for errno `error` (or one of the codes above) in UTF-8.
std::string ErrorText(int error);

// Removes the temporaries that runs killed while writing left in `directory`: files named as this
// writer names its temporaries that no process holds (an unnamed file that was killed in the
// moment between getting its temporary name and the target's; or, on a file system without
// unnamed files, one made under its name, once it is a few seconds old). Each directory written
// is tidied so once per process; this does it now.
void RemoveStaleTemporaries(const std::string& directory);
// Whether new files are written unnamed where the file system allows it (the default). Tests turn
// it off to exercise the named temporaries that other file systems get.
void UseUnnamedTemporaries(bool use);

}  // namespace verbena
