/*
 * Wraps POSIX descriptors in a move-only owner and does positioned reads and writes that carry on
 * after short transfers and interrupts. The opening functions put the raw descriptor into a
 * PosixFile at once, so a later refusal closes it just by returning. Writes and flushes pass an
 * optional fault hook, which can cut a write short and end the process there. copy_blocks joins
 * read_at, write_at and start_writeback into a forward copy, and the functions around it work on
 * paths instead of open files.
 */
#include "posix_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace bundlex {
namespace {

FileIdentity identity_from(const struct stat& st)
{
    // The seconds are widened to 64 bits before the multiplication: 2 s and 5 ns become
    // 2,000,000,005.
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::int64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

// The directory part of a path, by its last slash: "a.pak" gives ".", "/a.pak" gives "/",
// "dir/a.pak" gives "dir".
std::string parent_directory(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

} // namespace

// The source is left with -1, so its destructor closes nothing and each descriptor keeps one
// owner.
PosixFile::PosixFile(PosixFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), faults_(std::exchange(other.faults_, nullptr))
{
}

PosixFile& PosixFile::operator=(PosixFile&& other) noexcept
{
    // Without this test a self-move would close the descriptor it is about to keep.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        faults_ = std::exchange(other.faults_, nullptr);
    }
    return *this;
}

PosixFile::~PosixFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

PosixFile PosixFile::open_locked(const std::string& path, Access access, std::string& why)
{
    // O_NONBLOCK keeps a FIFO from stalling the open; it is refused below as not a regular file.
    const int flags =
        (access == Access::ReadWriteExclusive ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    PosixFile file(::open(path.c_str(), flags));
    if (!file.is_open()) {
        why = std::strerror(errno);
        return {};
    }
    struct stat st {};
    if (::fstat(file.fd_, &st) != 0) {
        why = std::strerror(errno);
        return {};
    }
    // The type is taken from the open descriptor, not the path, so it describes the very file that
    // will be used. A directory gets this far only when opened for reading; with O_RDWR the open
    // itself fails.
    if (!S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode) ? "is a directory" : "not a regular file";
        return {};
    }
    const int lock = access == Access::ReadWriteExclusive ? LOCK_EX : LOCK_SH;
    // LOCK_NB makes a conflicting lock fail at once instead of waiting; only an interrupted call
    // is tried again. The lock lives with the open file, so it lasts through moves of the
    // PosixFile and ends when the descriptor is closed.
    while (::flock(file.fd_, lock | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        why = errno == EWOULDBLOCK ? "in use by another program" : std::strerror(errno);
        return {};
    }
    // Back to blocking reads and writes for a regular file.
    const int fl = ::fcntl(file.fd_, F_GETFL);
    if (fl >= 0)
        ::fcntl(file.fd_, F_SETFL, fl & ~O_NONBLOCK);
    return file;
}

PosixFile PosixFile::create_new(const std::string& path, std::string& why)
{
    // O_CREAT with O_EXCL checks and creates in one step, so a name that appears in between is
    // never opened by mistake.
    PosixFile file(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600));
    if (!file.is_open())
        why = std::strerror(errno);
    return file;
}

PosixFile PosixFile::open_existing(const std::string& path, std::string& why)
{
    PosixFile file(::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    if (!file.is_open()) {
        // With O_NOFOLLOW a link in the last component gives ELOOP, which strerror would describe
        // as too many levels of links.
        why = errno == ELOOP ? "a symbolic link" : std::strerror(errno);
        return {};
    }
    struct stat st {};
    if (::fstat(file.fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "not a regular file";
        return {};
    }
    const int fl = ::fcntl(file.fd_, F_GETFL);
    if (fl >= 0)
        ::fcntl(file.fd_, F_SETFL, fl & ~O_NONBLOCK);
    return file;
}

std::int64_t PosixFile::size() const
{
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return -1;
    return st.st_size;
}

std::optional<FileIdentity> PosixFile::identity() const
{
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return std::nullopt;
    return identity_from(st);
}

std::optional<PosixFile::Ownership> PosixFile::ownership() const
{
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return std::nullopt;
    // The mask drops the file type and keeps the permission, set-id and sticky bits: 0100644
    // becomes 0644.
    return Ownership{static_cast<unsigned>(st.st_uid), static_cast<unsigned>(st.st_mode & 07777)};
}

std::int64_t PosixFile::read_at(void* buffer, std::size_t count, std::int64_t offset) const
{
    auto* p = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        // Each turn asks for what is still missing: if 4096 of 10000 bytes came, the next call
        // wants 5904 at offset + 4096.
        const ssize_t n = ::pread(fd_, p + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Bytes read before the error are in the buffer, but the caller is not told how many.
            return -1;
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(done);
}

bool PosixFile::write_at(const void* buffer, std::size_t count, std::int64_t offset) const
{
    // Without a hook all bytes are allowed. With one that answers 2048 for a count of 4096, the
    // loop writes 2048 and stop() ends the process.
    std::size_t allowed = count;
    if (faults_ != nullptr)
        allowed = faults_->before_write(fd_, offset, count);
    const auto* p = static_cast<const unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < allowed) {
        const ssize_t n = ::pwrite(fd_, p + done, allowed - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of zero bytes sets no errno, so one is supplied for the caller's message;
            // going round again could loop for ever.
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // Only the hook can lower `allowed`, so faults_ is not null here.
    if (allowed < count)
        faults_->stop();
    return true;
}

bool PosixFile::reserve(std::int64_t offset, std::int64_t length) const
{
    // posix_fallocate rejects a length of zero, so an empty reservation counts as done.
    if (length <= 0)
        return true;
    // This call returns its error number and does not set errno, so the number is copied there to
    // match the other methods.
    const int error = ::posix_fallocate(fd_, static_cast<off_t>(offset), static_cast<off_t>(length));
    if (error != 0)
        errno = error;
    return error == 0;
}

bool PosixFile::truncate(std::int64_t length) const
{
    while (::ftruncate(fd_, static_cast<off_t>(length)) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

void PosixFile::start_writeback(std::int64_t offset, std::int64_t length) const
{
    // Dropping the pages from the cache makes the system write the dirty ones out first.
    ::posix_fadvise(fd_, static_cast<off_t>(offset), static_cast<off_t>(length), POSIX_FADV_DONTNEED);
}

bool PosixFile::sync() const
{
    const bool ok = ::fsync(fd_) == 0;
    // The hook hears only of flushes that succeeded, since it may then forget the writes it holds
    // as not yet durable.
    if (ok && faults_ != nullptr)
        faults_->after_flush(fd_);
    return ok;
}

bool PosixFile::datasync() const
{
    const bool ok = ::fdatasync(fd_) == 0;
    if (ok && faults_ != nullptr)
        faults_->after_flush(fd_);
    return ok;
}

std::optional<FileIdentity> identity_of(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return identity_from(st);
}

bool name_exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool rename_without_replacing(const std::string& from, const std::string& to)
{
    // The kernel checks for `to` and renames in one step, which a separate name_exists call could
    // not do.
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

bool sync_directory_of(const std::string& path)
{
    const int fd = ::open(parent_directory(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

CopyResult copy_blocks(const PosixFile& source, std::int64_t from, const PosixFile& target, std::int64_t to,
                       std::int64_t count, unsigned char* buffer, std::size_t block, bool write_behind)
{
    CopyResult result;
    while (result.copied < count) {
        // The last block is cut to what remains: 10000 bytes with a block of 4096 go as 4096, 4096
        // and 1808.
        const auto want = static_cast<std::size_t>(std::min<std::int64_t>(count - result.copied, block));
        const std::int64_t n = source.read_at(buffer, want, from + result.copied);
        if (n < 0) {
            result.status = CopyResult::Status::ReadError;
            return result;
        }
        // The status stays Ok when the source ends early, so a caller that needs all bytes must
        // compare `copied` with `count`.
        if (n == 0)
            return result;
        // `copied` grows only after a whole block is written, so after a WriteError it leaves out
        // any part of the failed block that reached the file.
        if (!target.write_at(buffer, static_cast<std::size_t>(n), to + result.copied)) {
            result.status = CopyResult::Status::WriteError;
            return result;
        }
        if (write_behind)
            target.start_writeback(to + result.copied, n);
        result.copied += n;
        // read_at only comes up short at the end of the file.
        if (n < static_cast<std::int64_t>(want))
            return result;
    }
    return result;
}

} // namespace bundlex
