// The few file operations the updater needs, over POSIX descriptors: opening with a lock, whole
// positioned reads and writes, and block copies. Failures are reported by return value; the
// updater turns them into its error lines.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace bundlex {

class PosixFile {
public:
    PosixFile() = default;
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;
    PosixFile(PosixFile&& other) noexcept;
    PosixFile& operator=(PosixFile&& other) noexcept;
    ~PosixFile();

    enum class Access { ReadWriteExclusive, ReadShared };

    // Opens an existing regular file and takes a non-blocking flock: exclusive for
    // ReadWriteExclusive, shared for ReadShared. On failure returns a closed file and puts a short
    // reason into `why`.
    static PosixFile open_locked(const std::string& path, Access access, std::string& why);

    bool is_open() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    std::int64_t size() const;  // -1 on failure

    // The size of the regular file at `path`, unless it is missing, not a regular file, or this
    // very file under another name.
    std::optional<std::int64_t> size_of_other_file(const std::string& path) const;

    // Reads up to `count` bytes at `offset`, retrying short reads until `count` bytes or the end
    // of the file. Returns the number read, or -1 on a read error.
    std::int64_t read_at(void* buffer, std::size_t count, std::int64_t offset) const;

    // Writes all `count` bytes at `offset`; false when fewer could be written.
    bool write_at(const void* buffer, std::size_t count, std::int64_t offset) const;

    bool truncate(std::int64_t length) const;
    bool sync() const;

private:
    explicit PosixFile(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// Result of copy_blocks: how many bytes went across and whether a read or a write failed.
struct CopyResult {
    std::int64_t copied = 0;
    enum class Status { Ok, ReadError, WriteError, TooLarge } status = Status::Ok;
};

// Copies from `source` at `from` to the end of `source` into `target` at `to`, through `buffer`
// of `block` bytes, block by block in rising order (so a move within one file towards its start
// is safe). The copy stops with TooLarge, before writing, when a block would end beyond `limit`
// in the target.
CopyResult copy_blocks(const PosixFile& source, std::int64_t from, const PosixFile& target,
                       std::int64_t to, unsigned char* buffer, std::size_t block, std::int64_t limit);

}  // namespace bundlex
