// Helpers for the Bundlex tests: scratch directories, archives built byte by byte, and runs of
// the updater in-process or as the real program.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bundlex::testing_support {

// A fresh directory under the test temporary directory, removed with everything in it.
class ScratchDir {
public:
    ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ~ScratchDir();

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Makes `dir` the current directory until the object goes.
class ScopedChdir {
public:
    explicit ScopedChdir(const std::string& dir);
    ScopedChdir(const ScopedChdir&) = delete;
    ScopedChdir& operator=(const ScopedChdir&) = delete;
    ~ScopedChdir();

private:
    std::string previous_;
};

std::string read_bytes(const std::string& path);
std::string read_prefix(const std::string& path, std::size_t count);
void write_bytes(const std::string& path, const std::string& bytes);

std::string le32(std::int32_t value);
std::string header_bytes(std::int32_t dir_offset, std::int32_t dir_length, const std::string& magic = "PACK");
std::string entry_bytes(const std::string& name, std::int32_t offset, std::int32_t length);

struct Member {
    std::string name;
    std::string data;
};

// The archive as a complete update leaves it: the header, the members' data one after the other
// from offset 12, then the directory.
std::string pak_bytes(const std::vector<Member>& members);

// Bytes that differ from member to member and from position to position.
std::string pattern(std::size_t size, unsigned seed);

struct RunResult {
    int exit_code = -1;
    std::string out;
    std::string err;
};

RunResult run_core(const std::vector<std::string>& args, std::size_t block_size);

// The members of a complete archive in directory order, or nothing when its header or directory
// is not sound.
std::optional<std::vector<Member>> read_members(const std::string& archive_bytes);

bool exists(const std::string& path);

struct SpawnOptions {
    std::string working_dir;           // empty: the test's own
    std::int64_t file_size_limit = -1; // RLIMIT_FSIZE for the child, -1 for none
    bool as_unprivileged_user = false; // when root, run a copy of it as uid/gid 65534
    bool faulty = false;               // run the test build with the fault hook instead
    std::vector<std::pair<std::string, std::string>> environment; // added for the child
    double timeout_seconds = 60;    // then the child is killed and the exit code is kTimedOut
    double kill_after_seconds = -1; // signal the child after this long, when still running
    int kill_signal = 9;            // with this signal (then SIGKILL if it is still there)
};

inline constexpr int kTimedOut = -2;
inline constexpr int kKilled = 128 + 9;

// Runs the bundlex executable with `args` and collects its exit code and output.
RunResult run_program(const std::vector<std::string>& args, const SpawnOptions& options = {});

} // namespace bundlex::testing_support
