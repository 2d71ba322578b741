/*
 * Writes a file under a locked temporary name and renames it over its final one. The TemporaryFile
 * constructor creates and locks the file, the caller fills it through fd(), for which
 * write_all_at() and copy_range() do positioned writes, and then either commit() flushes and
 * renames it, or flush_file_system() followed by rename_into_place() does so for many files. The
 * destructor unlinks an uncommitted file. A killed run skips that, so remove_stale_temporaries()
 * later scans the folder and takes a free lock as the sign of a leftover.
 */
#include "file_output.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <random>
#include <utility>

namespace bundlex {
namespace {

std::string temporary_prefix(const std::string& name)
{
    return "." + name + ".";
}

constexpr std::string_view kTemporarySuffix = ".part";

} // namespace

ScopedFd& ScopedFd::operator=(ScopedFd&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

ScopedFd::~ScopedFd()
{
    if (fd_ >= 0)
        ::close(fd_);
}

int ScopedFd::release()
{
    return std::exchange(fd_, -1);
}

bool write_all_at(int fd, const void* bytes, std::size_t count, std::int64_t offset)
{
    const auto* p = static_cast<const unsigned char*>(bytes);
    std::size_t done = 0;
    // pwrite may take fewer bytes than asked: of 10000, a first call that takes 4096 leaves 5904
    // for the next, at offset + 4096.
    while (done < count) {
        const ssize_t n = ::pwrite(fd, p + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

RangeCopy copy_range(int source, std::int64_t from, int target, std::int64_t to, std::int64_t count,
                     unsigned char* buffer, std::size_t block)
{
    // Plain reads and writes: into new files they measured faster here than copy_file_range.
    RangeCopy result;
    while (result.copied < count) {
        const auto want = static_cast<std::size_t>(std::min<std::int64_t>(count - result.copied, block));
        const ssize_t n = ::pread(source, buffer, want, static_cast<off_t>(from + result.copied));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.ok = false;
            result.read_failed = true;
            return result;
        }
        // The end of the source leaves ok true, so the caller must compare copied with count to
        // notice a short copy.
        if (n == 0)
            return result;
        if (!write_all_at(target, buffer, static_cast<std::size_t>(n), to + result.copied)) {
            result.ok = false;
            return result;
        }
        result.copied += n;
    }
    return result;
}

// folder_fd is borrowed: it must stay open for as long as this object, whose destructor still uses
// it.
TemporaryFile::TemporaryFile(int folder_fd, const std::string& name) : folder_fd_(folder_fd), name_(name)
{
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary_ =
            temporary_prefix(name) + std::to_string(random() % 1'000'000'000) + std::string(kTemporarySuffix);
        ScopedFd fd(
            ::openat(folder_fd, temporary_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
        if (!fd.is_open()) {
            if (errno == EEXIST)
                continue;
            break;
        }
        // Nobody else has the new file yet: the lock is granted at once.
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::unlinkat(folder_fd, temporary_.c_str(), 0);
            errno = error;
            break;
        }
        fd_ = std::move(fd);
        return;
    }
    temporary_.clear();
}

TemporaryFile::~TemporaryFile()
{
    if (fd_.is_open() && !committed_)
        ::unlinkat(folder_fd_, temporary_.c_str(), 0);
}

bool TemporaryFile::commit()
{
    // The data goes to disk before the rename; the other way round, a power cut could leave the
    // final name on a file without its data.
    bool ok = ::fdatasync(fd_.get()) == 0 &&
              ::renameat(folder_fd_, temporary_.c_str(), folder_fd_, name_.c_str()) == 0;
    if (!ok)
        return false;
    // From here the temporary name is gone and the destructor must not unlink it, even if the
    // folder flush below fails.
    committed_ = true;
    ok = ::fsync(folder_fd_) == 0;
    return ok;
}

bool TemporaryFile::rename_into_place()
{
    if (::renameat(folder_fd_, temporary_.c_str(), folder_fd_, name_.c_str()) != 0)
        return false;
    committed_ = true;
    return true;
}

bool flush_file_system(int fd)
{
    return ::syncfs(fd) == 0;
}

void remove_stale_temporaries(int folder_fd, const std::function<bool(std::string_view)>& written_here)
{
    // closedir() closes the descriptor it was given, so the scan opens its own and leaves
    // folder_fd open.
    const int fd = ::openat(folder_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        // ".<name>.<digits>.part"
        std::string_view found = entry->d_name;
        if (!found.starts_with('.') || !found.ends_with(kTemporarySuffix))
            continue;
        const std::string_view inner = found.substr(1, found.size() - 1 - kTemporarySuffix.size());
        // The name may hold dots itself, so the last one counts: ".data.pak.123.part" gives
        // "data.pak.123", split into "data.pak" and "123".
        const std::size_t dot = inner.find_last_of('.');
        if (dot == std::string_view::npos || dot == 0 || dot + 1 == inner.size() ||
            inner.find_first_not_of("0123456789", dot + 1) != std::string_view::npos ||
            !written_here(inner.substr(0, dot)))
            continue;
        const std::string temporary(found);
        // O_NONBLOCK keeps a FIFO of such a name from blocking the open, and O_NOFOLLOW refuses a
        // symbolic link.
        ScopedFd held(::openat(folder_fd, temporary.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        if (held.is_open() && ::flock(held.get(), LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(folder_fd, temporary.c_str(), 0);
    }
    ::closedir(dir);
}

void remove_stale_temporaries(int folder_fd, const std::string& name)
{
    remove_stale_temporaries(folder_fd, [&](std::string_view base) { return base == name; });
}

} // namespace bundlex
