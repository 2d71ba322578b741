/*
 * Checks an archive by reading alone and prints the problems found. The file is opened with a
 * shared lock, then header_problems decodes the header and directory, and only when it reports
 * nothing does layout_problems judge where they and the members lie. With --data the members'
 * bytes are read through as well. The findings gather in one list, which decides both the closing
 * line and the exit code.
 */
#include "verify_command.h"

#include "pak_reader.h"
#include "update_steps.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <ostream>

namespace bundlex {
namespace {

constexpr std::size_t kReadBlock = std::size_t{1} << 20;

// The problems of a file that cannot be read as far as its directory.
std::vector<std::string> header_problems(const std::string& path, const PosixFile& file,
                                         std::int64_t file_size, PakHeader& header,
                                         std::vector<PakEntry>& entries)
{
    std::array<unsigned char, kHeaderSize> head{};
    const std::int64_t got = file.read_at(head.data(), head.size(), 0);
    if (got < 0)
        return {std::string("header: ") + std::strerror(errno)};
    if (got != std::int64_t{kHeaderSize})
        return {"shorter than a header (" + std::to_string(file_size) + " bytes)"};
    const std::optional<PakHeader> decoded = decode_header(head.data());
    if (!decoded)
        return {not_pack_reason(path)};
    header = *decoded;
    const std::int64_t dir_offset = header.dir_offset;
    const std::int64_t dir_length = header.dir_length;
    if (dir_offset < 0 || dir_length < 0 || dir_offset + dir_length > file_size ||
        (dir_length > 0 && dir_offset < std::int64_t{kHeaderSize}))
        return {}; // layout_problems names it; there are no entries to read
    // The range check comes first, so a negative length never reaches the unsigned cast and the
    // buffer cannot outgrow the file. A remainder shorter than one entry is not read.
    const auto count = static_cast<std::size_t>(dir_length) / kEntrySize;
    std::vector<unsigned char> bytes(count * kEntrySize);
    if (file.read_at(bytes.data(), bytes.size(), dir_offset) != static_cast<std::int64_t>(bytes.size()))
        return {std::string("directory: ") + std::strerror(errno)};
    for (std::size_t i = 0; i < count; ++i)
        entries.push_back(decode_entry(bytes.data() + i * kEntrySize));
    return {};
}

} // namespace

int run_verify(const VerbArguments& arguments, std::ostream& out, std::ostream& err)
{
    const std::string& path = arguments.operands.front();
    std::string why;
    const PosixFile file = PosixFile::open_locked(path, PosixFile::Access::ReadShared, why);
    if (!file.is_open())
        return report_failure(err, std::string(kOpenError), "\"" + path + "\": " + why);

    out << "Verifying: " << path << '\n';
    const std::int64_t file_size = file.size();
    PakHeader header;
    std::vector<PakEntry> entries;
    std::vector<std::string> problems = header_problems(path, file, file_size, header, entries);
    // Taken before layout_problems replaces the list, so that a misplaced member does not keep the
    // data from being read.
    const bool readable = problems.empty();
    if (readable)
        problems = layout_problems(header, file_size, entries);

    if (readable && arguments.data) {
        const auto buffer = std::make_unique<unsigned char[]>(kReadBlock);
        for (const PakEntry& e : entries) {
            // The range is clamped to the file: a member at offset 100 with length 50 in a file of
            // 120 bytes is read from 100 to 120. An empty member, or one wholly behind the end,
            // gets no pass.
            const std::int64_t end = std::min<std::int64_t>(std::int64_t{e.offset} + e.length, file_size);
            for (std::int64_t at = std::max<std::int64_t>(e.offset, 0); at < end;) {
                // A member of 2.5 MiB takes three reads: 1 MiB, 1 MiB and 0.5 MiB.
                const auto n = static_cast<std::size_t>(std::min<std::int64_t>(end - at, kReadBlock));
                const std::int64_t got = file.read_at(buffer.get(), n, at);
                if (got != static_cast<std::int64_t>(n)) {
                    problems.push_back("member \"" + entry_name(e) + "\": cannot be read at offset " +
                                       std::to_string(at) + ": " +
                                       (got < 0 ? std::strerror(errno) : "the file ended early"));
                    // Leaves this member only, so it adds at most one read problem and the next
                    // members are still read.
                    break;
                }
                at += static_cast<std::int64_t>(n);
            }
        }
    }

    for (const std::string& problem : problems)
        out << "  " << problem << '\n';
    if (problems.empty())
        out << "  sound: " << entries.size() << (entries.size() == 1 ? " member" : " members") << '\n';
    else
        out << "  " << problems.size() << (problems.size() == 1 ? " problem" : " problems") << '\n';
    out.flush();
    // Layout problems and failed reads count alike: a single one makes the run fail.
    return problems.empty() ? kVerbDone : kVerbFailed;
}

} // namespace bundlex
