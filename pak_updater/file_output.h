// Writing new files whole: each goes out under a temporary name in its folder and takes its own
// name only once it is complete and on disk, so that a stop leaves the old file or the new one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace bundlex {

// A descriptor closed when the object goes.
class ScopedFd {
public:
    ScopedFd() = default;
    explicit ScopedFd(int fd) : fd_(fd) {}
    ScopedFd(const ScopedFd&) = delete;
    ScopedFd& operator=(const ScopedFd&) = delete;
    ScopedFd(ScopedFd&& other) noexcept : fd_(other.release()) {}
    ScopedFd& operator=(ScopedFd&& other) noexcept;
    ~ScopedFd();

    int get() const { return fd_; }
    bool is_open() const { return fd_ >= 0; }
    int release();

private:
    int fd_ = -1;
};

// Writes all `count` bytes at `offset`; false with errno set when fewer could be written.
bool write_all_at(int fd, const void* bytes, std::size_t count, std::int64_t offset);

// Copies up to `count` bytes from `source` at `from` to `target` at `to` through `buffer` of
// `block` bytes; stops early at the end of the source. `copied` says how far it got; on failure errno says
// why and `read_failed` which side.
struct RangeCopy {
    std::int64_t copied = 0;
    bool ok = true;
    bool read_failed = false;
};
RangeCopy copy_range(int source, std::int64_t from, int target, std::int64_t to, std::int64_t count,
                     unsigned char* buffer, std::size_t block);

// A file being written under a temporary name in the folder `folder_fd`, beside `name`. It holds
// an exclusive lock while it lives, so that a later run can tell a temporary that a killed run
// left (see remove_stale_temporaries) from one still being written. Unless committed, it is
// removed when the object goes.
class TemporaryFile {
public:
    // Creates the temporary ".<name>.<random>.part", readable and writable as the file mode
    // creation mask allows. On failure is_open() is false and errno says why.
    TemporaryFile(int folder_fd, const std::string& name);
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile();

    bool is_open() const { return fd_.is_open(); }
    int fd() const { return fd_.get(); }
    const std::string& temporary_name() const { return temporary_; }

    // Flushes the data, renames the temporary to `name` (replacing a file of that name) and
    // flushes the folder. False with errno set on failure; the temporary is then removed.
    bool commit();

    // Renames the temporary to `name` without flushing anything: for a caller that has flushed
    // the data of many files at once before, and flushes their folders after.
    bool rename_into_place();

private:
    int folder_fd_;
    std::string name_;
    std::string temporary_;
    ScopedFd fd_;
    bool committed_ = false;
};

// Flushes everything written to the file system that holds `fd`, in one go.
bool flush_file_system(int fd);

// Removes what killed runs left as temporaries for `name` in `folder_fd`: those no live run
// holds the lock of.
void remove_stale_temporaries(int folder_fd, const std::string& name);
// The same for every file name for which `written_here` is true.
void remove_stale_temporaries(int folder_fd, const std::function<bool(std::string_view)>& written_here);

} // namespace bundlex
