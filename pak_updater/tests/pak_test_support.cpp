/*
 * Builds PAK archives in memory, parses them back, and runs the updater on them either in-process
 * or as a child process. The builders nest: le32 feeds header_bytes and entry_bytes, and pak_bytes
 * joins their results, so a test can compare a whole archive with one string equality.
 * read_members goes the other way and checks bounds before it copies anything. run_program
 * captures output in a ScratchDir of its own, forks, sets up the child, then polls until the child
 * has been reaped. Failed setup in the test process mostly throws, while the child reports it
 * through exit codes 126 and 127.
 */
#include "pak_test_support.h"

#include "updater.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace bundlex::testing_support {

ScratchDir::ScratchDir()
{
    std::string base = ::testing::TempDir();
    if (base.empty() || base.back() != '/')
        base += '/';
    // mkdtemp overwrites the six X characters in place, so templ holds the real directory name
    // only after the call succeeds.
    std::string templ = base + "bundlex-XXXXXX";
    if (::mkdtemp(templ.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = templ;
}

ScratchDir::~ScratchDir()
{
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

// previous_ is taken in the initializer list, before the body changes directory; the other order
// would save the new directory.
ScopedChdir::ScopedChdir(const std::string& dir) : previous_(std::filesystem::current_path())
{
    std::filesystem::current_path(dir);
}

ScopedChdir::~ScopedChdir()
{
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
}

std::string read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Unlike read_bytes, this doesn't throw on a missing or short file: gcount cuts the result to what
// was read, down to an empty string.
std::string read_prefix(const std::string& path, std::size_t count)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes(count, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// Truncates and rewrites an existing file in place, so it stays the same inode. The journal tests
// rely on this when they restore an archive as "the same file".
void write_bytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

// Least significant byte first, whatever the host's byte order: 300 (0x12C) gives 2C 01 00 00. The
// unsigned copy gives negative values their two's complement bytes.
std::string le32(std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return bytes;
}

std::string header_bytes(std::int32_t dir_offset, std::int32_t dir_length, const std::string& magic)
{
    return magic + le32(dir_offset) + le32(dir_length);
}

std::string entry_bytes(const std::string& name, std::int32_t offset, std::int32_t length)
{
    std::string padded = name;
    // Pads short names with zeros and cuts longer ones to 56 bytes; a name of exactly 56 has no
    // terminator.
    padded.resize(56, '\0');
    return padded + le32(offset) + le32(length);
}

std::string pak_bytes(const std::vector<Member>& members)
{
    std::string data;
    std::string directory;
    for (const Member& m : members) {
        // data.size() is read before this member is appended, so it is the member's own start.
        // Members of 5 and 3 bytes get offsets 12 and 17, and the directory then starts at 20 with
        // length 128.
        directory += entry_bytes(m.name, static_cast<std::int32_t>(12 + data.size()),
                                 static_cast<std::int32_t>(m.data.size()));
        data += m.data;
    }
    return header_bytes(static_cast<std::int32_t>(12 + data.size()),
                        static_cast<std::int32_t>(directory.size())) +
           data + directory;
}

// Deterministic: the same size and seed give the same bytes, so tests call it again for the
// expected data instead of keeping a copy.
std::string pattern(std::size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    std::uint32_t x = seed * 2654435761u + 1;
    for (char& c : bytes) {
        x = x * 1664525u + 1013904223u;
        // Takes the top byte because the low bits of a generator modulo 2^32 repeat after short
        // periods.
        c = static_cast<char>(x >> 24);
    }
    return bytes;
}

RunResult run_core(const std::vector<std::string>& args, std::size_t block_size)
{
    std::ostringstream out;
    std::ostringstream err;
    RunResult result;
    UpdateOptions options;
    options.block_size = block_size;
    result.exit_code = run_bundlex(args, out, err, options);
    result.out = out.str();
    result.err = err.str();
    return result;
}

std::optional<std::vector<Member>> read_members(const std::string& bytes)
{
    // Doesn't check bounds itself; callers must ensure that four bytes exist at `at`.
    const auto i32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t{static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)])}
                 << (8 * i);
        return static_cast<std::int32_t>(v);
    };
    if (bytes.size() < 12 || bytes.compare(0, 4, "PACK") != 0)
        return std::nullopt;
    // Held in 64 bits so that the sums below can't overflow when both fields are near the 32-bit
    // maximum.
    const std::int64_t dir_offset = i32(4);
    const std::int64_t dir_length = i32(8);
    // A length of 0 passes and yields an empty list, which is distinct from nullopt. Each entry
    // takes 64 bytes: 56 of name and two 4-byte numbers.
    if (dir_offset < 12 || dir_length < 0 || dir_length % 64 != 0 ||
        dir_offset + dir_length > static_cast<std::int64_t>(bytes.size()))
        return std::nullopt;
    std::vector<Member> members;
    for (std::int64_t at = dir_offset; at < dir_offset + dir_length; at += 64) {
        const auto entry = static_cast<std::size_t>(at);
        const std::string field = bytes.substr(entry, 56);
        const std::int64_t offset = i32(entry + 56);
        const std::int64_t length = i32(entry + 60);
        if (offset < 12 || length < 0 || offset + length > static_cast<std::int64_t>(bytes.size()))
            return std::nullopt;
        // Without a zero byte find returns npos, and substr then keeps all 56 characters.
        members.push_back({field.substr(0, field.find('\0')),
                           bytes.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length))});
    }
    return members;
}

bool exists(const std::string& path)
{
    // lstat doesn't follow links, so a dangling symbolic link still counts as existing.
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

RunResult run_program(const std::vector<std::string>& args, const SpawnOptions& options)
{
    ScratchDir capture;
    const std::string out_path = capture / "stdout";
    const std::string err_path = capture / "stderr";
    std::string program = options.faulty ? BUNDLEX_FAULTY_PROGRAM : BUNDLEX_PROGRAM;
    if (options.as_unprivileged_user && ::geteuid() == 0) {
        // The build tree may lie where that user cannot reach; a copy beside the captured output
        // can always be run.
        ::chmod(capture.path().c_str(), 0755);
        const std::string copy = capture / "bundlex";
        std::filesystem::copy_file(program, copy);
        ::chmod(copy.c_str(), 0755);
        program = copy;
    }

    std::vector<std::string> argv_strings{program};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    // These pointers refer into argv_strings, which must not change or go away before execv.
    std::vector<char*> argv;
    for (std::string& s : argv_strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        // The output files are opened before the directory, size limit and user change, so none of
        // those can affect opening them. Failures leave by _exit, which skips destructors;
        // otherwise the child would delete the parent's capture directory.
        const int out_fd = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int err_fd = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (out_fd < 0 || err_fd < 0 || ::dup2(out_fd, 1) < 0 || ::dup2(err_fd, 2) < 0)
            ::_exit(126);
        if (!options.working_dir.empty() && ::chdir(options.working_dir.c_str()) != 0)
            ::_exit(126);
        // With SIGXFSZ ignored, which execv preserves, a write past the limit fails with EFBIG
        // instead of killing the program.
        if (options.file_size_limit >= 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{static_cast<rlim_t>(options.file_size_limit),
                               static_cast<rlim_t>(options.file_size_limit)};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(126);
        }
        for (const auto& [name, value] : options.environment)
            ::setenv(name.c_str(), value.c_str(), 1);
        if (options.as_unprivileged_user && ::geteuid() == 0) {
            // Groups go first and the user last: once setuid has given up root, the other two
            // calls would be refused.
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(126);
        }
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    // Waits for the child, killing it when it runs past its time.
    int status = 0;
    bool timed_out = false;
    bool signalled = false;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        // WNOHANG returns 0 while the child runs, and the loop then checks the clocks. Until it is
        // reaped here the child keeps its pid, so the kills below can't reach another process.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR)
            throw std::runtime_error("waitpid failed");
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The first pass after the delay sends kill_signal; the next, roughly 200 microseconds
        // later, already sends SIGKILL, leaving little time for a handler to clean up.
        if (options.kill_after_seconds >= 0 && elapsed >= options.kill_after_seconds) {
            ::kill(pid, signalled ? SIGKILL : options.kill_signal);
            signalled = true;
        } else if (elapsed >= options.timeout_seconds) {
            timed_out = true;
            ::kill(pid, SIGKILL);
        }
        ::usleep(200);
    }
    RunResult result;
    // Death by signal follows the shell convention: SIGKILL gives 128 + 9 = 137, which is kKilled.
    // A timeout takes precedence over the status.
    result.exit_code = timed_out           ? kTimedOut
                       : WIFEXITED(status) ? WEXITSTATUS(status)
                                           : 128 + WTERMSIG(status);
    // A child killed at once may not have made its output files yet.
    result.out = exists(out_path) ? read_bytes(out_path) : "";
    result.err = exists(err_path) ? read_bytes(err_path) : "";
    return result;
}

} // namespace bundlex::testing_support
