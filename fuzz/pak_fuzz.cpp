// Bundlex's archive check and update against a literal model of the update rule.
//
// An input is a small script: how many file arguments (1 to 3), a write at which the first run is
// stopped (0: never) and whether that write is torn, the copy block and move windows, then for
// each file argument a name from a fixed list and its content, and last the archive's bytes.
//
// Checked: the program refuses exactly when the model does, and then leaves the archive byte for
// byte and no journal; otherwise the archive is byte for byte the model's. A stopped first run is
// followed by a second run of the same command, which must end with the same archive.
#include "pak_model.h"
#include "updater.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using namespace pak_model;

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "pak fuzz: %s\n", what);
        std::abort();
    }
}

// Global because the exit handler is a plain function pointer and its lambda cannot capture
// anything.
std::string work_dir;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const char* shm = "/dev/shm";
    const char* tmp = std::getenv("TMPDIR");
    std::string base = std::filesystem::is_directory(shm) ? shm : (tmp ? tmp : "/tmp");
    std::string templ = base + "/pak-fuzz-XXXXXX";
    // mkdtemp fills in the template in place, giving each fuzzing process its own folder.
    if (::mkdtemp(templ.data()) == nullptr)
        std::abort();
    work_dir = templ;
    std::filesystem::current_path(work_dir);
    // Runs on a normal exit only; abort() skips it, so the folder remains after a failed check.
    std::atexit([] { std::filesystem::remove_all(work_dir); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    std::size_t at = 3;
    const std::size_t file_count = 1 + data[0] % 3;
    const std::uint64_t stop_at = data[1];
    const bool tear = (data[2] & 0x80) != 0;
    bundlex::UpdateOptions options;
    options.block_size = std::size_t{7} * (1 + data[2] % 3) * (data[2] % 3 == 2 ? 100 : 1);
    options.tuning.direct_window_min = (data[2] / 3) % 3 == 0 ? 1 : ((data[2] / 3) % 3 == 1 ? 128 : 1 << 30);
    options.tuning.scratch_window = (data[2] / 9) % 2 == 0 ? 64 : 300;

    for (const auto& entry : std::filesystem::directory_iterator(work_dir))
        std::filesystem::remove_all(entry.path());

    std::vector<std::string> args{kArchive};
    for (std::size_t i = 0; i < file_count && at + 3 <= size; ++i) {
        const std::string& name = kNames[data[at] % kNames.size()];
        std::size_t length = data[at + 1] | std::size_t{data[at + 2]} << 8;
        at += 3;
        length = std::min(length, size - at);
        if (creatable(name))
            write_file(name, std::string(reinterpret_cast<const char*>(data + at), length));
        at += length;
        args.push_back(name);
    }
    if (args.size() < 2)
        return 0;
    const std::string before(reinterpret_cast<const char*>(data + at), size - at);
    write_file(kArchive, before);
    const std::optional<std::string> expected =
        model(before, std::vector<std::string>(args.begin() + 1, args.end()));

    std::ostringstream out;
    std::ostringstream err;
    int code = -1;
    bool stopped = false;
    if (stop_at > 0) {
        StopAtWrite faults(stop_at, tear);
        bundlex::UpdateOptions faulty = options;
        faulty.faults = &faults;
        try {
            code = bundlex::run_bundlex(args, out, err, faulty);
        } catch (const Stop&) {
            stopped = true;
        }
    }
    if (stop_at == 0 || stopped)
        code = bundlex::run_bundlex(args, out, err, options);

    const std::string after = read_file(kArchive);
    check(!std::filesystem::exists(kArchive + ".journal"), "a journal is left behind");
    if (!expected) {
        check(code == 1, "an archive or argument the rule refuses was accepted");
        check(after == before, "a refused update changed the archive");
    } else {
        // A file argument that does not exist, or is the archive itself, is passed over: exit 3.
        const bool all_added = std::all_of(args.begin() + 1, args.end(), [](const std::string& name) {
            return name != kArchive && std::filesystem::is_regular_file(name);
        });
        check(code == (all_added ? 0 : 3), "an update the rule allows was refused");
        check(after == *expected, "the archive differs from the rule's");
    }
    return 0;
}
