// bundlex for the recovery tests: the same program with a fault hook set from the environment.
//   BUNDLEX_STOP_AT_WRITE=N   the process kills itself with SIGKILL at its N-th write to the
//                             archive or the journal (counted from 1), before the write
//   BUNDLEX_TEAR_WRITE=1      ... after writing only the first half of that write
//   BUNDLEX_LOSE_UNFLUSHED=all|alternate
//                             ... after undoing the writes not yet flushed (all of them, or every
//                             other one from the last), as a power cut may lose them
//   BUNDLEX_BLOCK, BUNDLEX_DIRECT_WINDOW_MIN, BUNDLEX_SCRATCH_WINDOW
//                             the copy block and the move windows, so that a small archive
//                             takes many steps
// Without BUNDLEX_STOP_AT_WRITE it runs to the end.
#include "updater.h"

#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

std::uint64_t env_number(const char* name, std::uint64_t fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::strtoull(value, nullptr, 10) : fallback;
}

std::string env_text(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

class KillAtWrite : public bundlex::WriteFaults {
public:
    KillAtWrite(std::uint64_t stop_at, bool tear, std::string lose)
        : stop_at_(stop_at), tear_(tear), lose_(std::move(lose))
    {
    }

    std::size_t before_write(int descriptor, std::int64_t offset, std::size_t count) override
    {
        if (!lose_.empty()) {
            // What the write replaces, to put back if a power cut would have lost it.
            Unflushed u{descriptor, offset, std::string(count, '\0')};
            const ssize_t n = ::pread(descriptor, u.old_bytes.data(), count, offset);
            u.old_bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
            unflushed_.push_back(std::move(u));
        }
        if (++writes_ == stop_at_) {
            if (tear_ && count > 1)
                return count / 2;
            stop();
        }
        return count;
    }

    void after_flush(int descriptor) override
    {
        std::erase_if(unflushed_, [&](const Unflushed& u) { return u.descriptor == descriptor; });
    }

    [[noreturn]] void stop() override
    {
        for (std::size_t i = unflushed_.size(); i-- > 0;) {
            const bool lost = lose_ == "all" || (unflushed_.size() - 1 - i) % 2 == 0;
            const Unflushed& u = unflushed_[i];
            if (lost && ::pwrite(u.descriptor, u.old_bytes.data(), u.old_bytes.size(), u.offset) < 0)
                std::abort();
        }
        ::raise(SIGKILL);
        std::abort();
    }

private:
    struct Unflushed {
        int descriptor;
        std::int64_t offset;
        std::string old_bytes;
    };

    std::uint64_t stop_at_;
    bool tear_;
    std::string lose_;
    std::uint64_t writes_ = 0;
    std::vector<Unflushed> unflushed_;
};

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    KillAtWrite faults(env_number("BUNDLEX_STOP_AT_WRITE", 0), env_number("BUNDLEX_TEAR_WRITE", 0) != 0,
                       env_text("BUNDLEX_LOSE_UNFLUSHED"));
    bundlex::UpdateOptions options;
    options.block_size = env_number("BUNDLEX_BLOCK", options.block_size);
    options.tuning.direct_window_min = static_cast<std::int64_t>(env_number(
        "BUNDLEX_DIRECT_WINDOW_MIN", static_cast<std::uint64_t>(options.tuning.direct_window_min)));
    options.tuning.scratch_window = static_cast<std::int64_t>(
        env_number("BUNDLEX_SCRATCH_WINDOW", static_cast<std::uint64_t>(options.tuning.scratch_window)));
    options.faults = &faults;
    return bundlex::run_bundlex(args, std::cout, std::cerr, options);
}
