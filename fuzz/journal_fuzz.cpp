// Bundlex's recovery against journals it cannot trust. An input is a small script: how many file
// arguments (1 to 3), a write at which the first run is stopped, the copy block and move windows,
// edits to the journal the stop left (each flips the bits of one byte: in the plan, in either
// progress slot, in the scratch area's label or anywhere), a length to cut the journal to, then
// the file arguments as for the pak target and last the archive's bytes.
//
// Checked: whatever the journal holds, the run that follows either finishes the update exactly
// as an uninterrupted run would have left the archive (exit 0, no journal under its name), or
// ends with exit 1 and leaves the archive byte for byte as the stop left it.
#include "pak_model.h"
#include "updater.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace pak_model;

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "journal fuzz: %s\n", what);
        std::abort();
    }
}

std::uint64_t get64(const std::string& b, std::size_t at)
{
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < 8 && at + i < b.size(); ++i)
        v |= std::uint64_t{static_cast<unsigned char>(b[at + i])} << (8 * i);
    return v;
}

// Where an edit lands: two bits pick the part of the journal, the rest the byte within it.
std::size_t edit_offset(const std::string& journal, std::uint16_t where)
{
    constexpr std::uint64_t kPage = 4096; // the plan's pages, then one page per progress slot
    const std::uint64_t plan = (24 + get64(journal, 8) + kPage - 1) / kPage * kPage;
    const std::uint64_t within = where & 0x3fff;
    switch (where >> 14) {
    case 0:
        return static_cast<std::size_t>(within % std::min<std::uint64_t>(plan, 512));
    case 1:
        return static_cast<std::size_t>(plan + within % 128);
    case 2:
        return static_cast<std::size_t>(plan + kPage + within % 128);
    default:
        return static_cast<std::size_t>(plan + 2 * kPage + within % 64);
    }
}

std::string work_dir;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const char* shm = "/dev/shm";
    const char* tmp = std::getenv("TMPDIR");
    std::string base = std::filesystem::is_directory(shm) ? shm : (tmp ? tmp : "/tmp");
    std::string templ = base + "/journal-fuzz-XXXXXX";
    if (::mkdtemp(templ.data()) == nullptr)
        std::abort();
    work_dir = templ;
    std::filesystem::current_path(work_dir);
    std::atexit([] { std::filesystem::remove_all(work_dir); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 6)
        return 0;
    const std::size_t file_count = 1 + data[0] % 3;
    const std::uint64_t stop_at = 1 + data[1];
    bundlex::UpdateOptions options;
    options.block_size = std::size_t{7} * (1 + data[2] % 3) * (data[2] % 3 == 2 ? 100 : 1);
    options.tuning.direct_window_min = (data[2] / 3) % 3 == 0 ? 1 : ((data[2] / 3) % 3 == 1 ? 128 : 1 << 30);
    options.tuning.scratch_window = (data[2] / 9) % 2 == 0 ? 64 : 300;
    const bool tear = (data[2] & 0x80) != 0;
    const std::size_t edit_count = data[3] % 8;
    const bool cut = (data[3] & 0x80) != 0;
    std::size_t at = 4;

    struct Edit {
        std::uint16_t where;
        unsigned char bits;
    };
    std::vector<Edit> edits;
    for (std::size_t i = 0; i < edit_count && at + 3 <= size; ++i, at += 3)
        edits.push_back({static_cast<std::uint16_t>(data[at] | data[at + 1] << 8),
                         static_cast<unsigned char>(data[at + 2] == 0 ? 0xff : data[at + 2])});
    std::size_t cut_to = 0;
    if (cut && at + 2 <= size) {
        cut_to = data[at] | std::size_t{data[at + 1]} << 8;
        at += 2;
    }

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
    if (!expected)
        return 0; // refused before the first write: no journal to abuse

    std::ostringstream out;
    std::ostringstream err;
    {
        StopAtWrite faults(stop_at, tear);
        bundlex::UpdateOptions faulty = options;
        faulty.faults = &faults;
        try {
            bundlex::run_bundlex(args, out, err, faulty);
            return 0; // it ended before that write
        } catch (const Stop&) {
        }
    }
    const std::string journal_path = kArchive + ".journal";
    if (!std::filesystem::exists(journal_path))
        return 0;
    std::string journal = read_file(journal_path);
    for (const Edit& e : edits) {
        const std::size_t offset = edit_offset(journal, e.where);
        if (offset < journal.size())
            journal[offset] = static_cast<char>(journal[offset] ^ e.bits);
    }
    if (cut)
        journal.resize(std::min(journal.size(), cut_to));
    write_file(journal_path, journal);
    const std::string stopped = read_file(kArchive);

    const int code = bundlex::run_bundlex(args, out, err, options);

    const std::string after = read_file(kArchive);
    // 3: finished, with some file arguments passed over.
    if (code == 0 || code == 3) {
        check(after == *expected, "finished from a journal, but the archive differs from an uninterrupted run's");
        check(!std::filesystem::exists(journal_path), "finished, but the journal is left behind");
    } else {
        check(code == 1, "an exit code other than 0, 1 and 3");
        check(after == stopped, "did not finish, but changed the archive");
    }
    return 0;
}
