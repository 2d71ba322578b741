// The few file operations the updater needs, over POSIX descriptors: opening with a lock, whole
// positioned reads and writes, space reservation, flushes and block copies. Failures are reported
// by return value with errno set; the updater turns them into its error lines.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace bundlex {

// What tells one file from another and a changed file from the same file unchanged.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified_ns = 0; // modification time in nanoseconds

    bool same_file(const FileIdentity& other) const { return device == other.device && inode == other.inode; }
    bool operator==(const FileIdentity&) const = default;
};

// Lets a test stop the program at a chosen write. Every write to a file that carries it first
// calls before_write with the file's descriptor, the offset and the size; the answer is how many
// of its bytes really go out. When that is fewer than all, the write is cut there and stop() is
// called, which does not return. after_flush follows every successful flush of such a file.
class WriteFaults {
public:
    virtual ~WriteFaults() = default;
    virtual std::size_t before_write(int descriptor, std::int64_t offset, std::size_t count) = 0;
    virtual void after_flush(int descriptor) = 0;
    [[noreturn]] virtual void stop() = 0;
};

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
    // ReadWriteExclusive, shared for ReadShared. A FIFO or a device is never opened for blocking
    // I/O. On failure returns a closed file and puts the system's reason into `why`.
    static PosixFile open_locked(const std::string& path, Access access, std::string& why);

    // Creates `path`, which must not exist, for reading and writing by its owner only.
    static PosixFile create_new(const std::string& path, std::string& why);

    // Opens an existing regular file for reading and writing, without a lock and without
    // following a symbolic link in its last component.
    static PosixFile open_existing(const std::string& path, std::string& why);

    bool is_open() const { return fd_ >= 0; }
    int descriptor() const { return fd_; }
    std::int64_t size() const; // -1 on failure
    std::optional<FileIdentity> identity() const;
    // Who owns the file and its permission bits.
    struct Ownership {
        unsigned owner = 0;
        unsigned mode = 0;
    };
    std::optional<Ownership> ownership() const;

    // Reads up to `count` bytes at `offset`, retrying short reads until `count` bytes or the end
    // of the file. Returns the number read, or -1 on a read error.
    std::int64_t read_at(void* buffer, std::size_t count, std::int64_t offset) const;

    // Writes all `count` bytes at `offset`; false when fewer could be written.
    bool write_at(const void* buffer, std::size_t count, std::int64_t offset) const;

    // Allocates the disk space of [offset, offset + length), growing the file if needed.
    bool reserve(std::int64_t offset, std::int64_t length) const;
    bool truncate(std::int64_t length) const;
    // Asks the system to start writing [offset, offset + length) out now, so that a flush that
    // follows has less to wait for. Only a hint.
    void start_writeback(std::int64_t offset, std::int64_t length) const;
    bool sync() const;     // data and metadata
    bool datasync() const; // data, and the metadata needed to read it back

    void set_faults(WriteFaults* faults) { faults_ = faults; }

private:
    explicit PosixFile(int fd) : fd_(fd) {}
    int fd_ = -1;
    WriteFaults* faults_ = nullptr;
};

// The identity of the file at `path`, following symbolic links; nullopt when it cannot be reached.
std::optional<FileIdentity> identity_of(const std::string& path);

// Whether anything has the name `path`, a dangling symbolic link included.
bool name_exists(const std::string& path);

// Renames `from` to `to` unless `to` exists; false with errno otherwise.
bool rename_without_replacing(const std::string& from, const std::string& to);

// Flushes the directory that holds `path`, so that a created, renamed or removed name lasts.
bool sync_directory_of(const std::string& path);

// Result of copy_blocks: how many bytes went across and whether a read or a write failed.
struct CopyResult {
    std::int64_t copied = 0;
    enum class Status { Ok, ReadError, WriteError } status = Status::Ok;
};

// Copies at most `count` bytes from `source` at `from` into `target` at `to`, through `buffer`
// of `block` bytes, block by block in rising order (so a move within one file towards its start
// is safe). Stops early at the end of the source. With `write_behind`, each block written is
// handed to start_writeback.
CopyResult copy_blocks(const PosixFile& source, std::int64_t from, const PosixFile& target, std::int64_t to,
                       std::int64_t count, unsigned char* buffer, std::size_t block,
                       bool write_behind = false);

} // namespace bundlex
