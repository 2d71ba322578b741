// bundlex for the recovery tests: the same program with a fault hook set from the environment.
//   BUNDLEX_STOP_AT_WRITE=N   the process kills itself with SIGKILL at its N-th write to the
//                             archive or the journal (counted from 1), before the write
//   BUNDLEX_TEAR_WRITE=1      ... after writing only the first half of that write
//   BUNDLEX_BLOCK, BUNDLEX_DIRECT_WINDOW_MIN, BUNDLEX_SCRATCH_WINDOW
//                             the copy block and the move windows, so that a small archive
//                             takes many steps
// Without BUNDLEX_STOP_AT_WRITE it runs to the end and, with BUNDLEX_COUNT_WRITES=1, tells on
// standard error how many writes it made.
#include "updater.h"

#include <signal.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

std::uint64_t env_number(const char* name, std::uint64_t fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::strtoull(value, nullptr, 10) : fallback;
}

class KillAtWrite : public bundlex::WriteFaults {
public:
    KillAtWrite(std::uint64_t stop_at, bool tear) : stop_at_(stop_at), tear_(tear) {}

    std::size_t before_write(std::size_t count) override
    {
        if (++writes_ == stop_at_) {
            if (tear_ && count > 1)
                return count / 2;
            stop();
        }
        return count;
    }

    [[noreturn]] void stop() override
    {
        ::raise(SIGKILL);
        std::abort();
    }

    std::uint64_t writes() const { return writes_; }

private:
    std::uint64_t stop_at_;
    bool tear_;
    std::uint64_t writes_ = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    KillAtWrite faults(env_number("BUNDLEX_STOP_AT_WRITE", 0), env_number("BUNDLEX_TEAR_WRITE", 0) != 0);
    bundlex::UpdateOptions options;
    options.block_size = env_number("BUNDLEX_BLOCK", options.block_size);
    options.tuning.direct_window_min = static_cast<std::int64_t>(
        env_number("BUNDLEX_DIRECT_WINDOW_MIN", static_cast<std::uint64_t>(options.tuning.direct_window_min)));
    options.tuning.scratch_window = static_cast<std::int64_t>(
        env_number("BUNDLEX_SCRATCH_WINDOW", static_cast<std::uint64_t>(options.tuning.scratch_window)));
    options.faults = &faults;
    const int code = bundlex::run_bundlex(args, std::cout, std::cerr, options);
    if (env_number("BUNDLEX_COUNT_WRITES", 0) != 0)
        std::cerr << "writes: " << faults.writes() << '\n';
    return code;
}
