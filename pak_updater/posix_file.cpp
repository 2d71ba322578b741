#include "posix_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace bundlex {

PosixFile::PosixFile(PosixFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

PosixFile& PosixFile::operator=(PosixFile&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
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
    const int flags = (access == Access::ReadWriteExclusive ? O_RDWR : O_RDONLY) | O_CLOEXEC |
                      O_NOCTTY | O_NONBLOCK;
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
    if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
        return {};
    }
    const int lock = access == Access::ReadWriteExclusive ? LOCK_EX : LOCK_SH;
    while (::flock(file.fd_, lock | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        why = errno == EWOULDBLOCK ? "locked by a writer" : std::strerror(errno);
        return {};
    }
    // Back to blocking reads and writes for a regular file.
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

std::optional<std::int64_t> PosixFile::size_of_other_file(const std::string& path) const
{
    struct stat own {};
    struct stat other {};
    if (::fstat(fd_, &own) != 0 || ::stat(path.c_str(), &other) != 0 || !S_ISREG(other.st_mode))
        return std::nullopt;
    if (own.st_dev == other.st_dev && own.st_ino == other.st_ino)
        return std::nullopt;
    return other.st_size;
}

std::int64_t PosixFile::read_at(void* buffer, std::size_t count, std::int64_t offset) const
{
    auto* p = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd_, p + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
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
    const auto* p = static_cast<const unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pwrite(fd_, p + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool PosixFile::truncate(std::int64_t length) const
{
    while (::ftruncate(fd_, static_cast<off_t>(length)) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

bool PosixFile::sync() const
{
    return ::fsync(fd_) == 0;
}

CopyResult copy_blocks(const PosixFile& source, std::int64_t from, const PosixFile& target,
                       std::int64_t to, unsigned char* buffer, std::size_t block, std::int64_t limit)
{
    CopyResult result;
    for (;;) {
        const std::int64_t n = source.read_at(buffer, block, from + result.copied);
        if (n < 0) {
            result.status = CopyResult::Status::ReadError;
            return result;
        }
        if (n == 0)
            return result;
        if (to + result.copied + n > limit) {
            result.status = CopyResult::Status::TooLarge;
            return result;
        }
        if (!target.write_at(buffer, static_cast<std::size_t>(n), to + result.copied)) {
            result.status = CopyResult::Status::WriteError;
            return result;
        }
        result.copied += n;
        // read_at only comes up short at the end of the file.
        if (n < static_cast<std::int64_t>(block))
            return result;
    }
}

}  // namespace bundlex
