/*
 * Opens an archive for shared reading, checks that its directory lies within the file, and decodes
 * it into entries. Opening judges the directory's place but not the members': a member's range is
 * tested by inside() before its bytes are read, and layout_problems describes faults in the whole
 * layout as text. Sums of offset and length are made in 64 bits, because two 32-bit values near
 * their limit would overflow.
 */
#include "pak_reader.h"

#include "journal.h"
#include "update_steps.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <numeric>
#include <unordered_map>

namespace bundlex {
namespace {

std::string in_quotes(const std::string& text)
{
    return "\"" + text + "\"";
}

std::string folded(std::string name)
{
    // Folds the same letters as names_match, so names that differ only in the case of A to Z count
    // as duplicates.
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

std::string describe(const PakEntry& entry)
{
    return "member " + in_quotes(entry_name(entry)) + " (offset " + std::to_string(entry.offset) + ", " +
           std::to_string(entry.length) + " bytes)";
}

} // namespace

std::string not_pack_reason(const std::string& path)
{
    // The journal tells an archive caught halfway through an update from a file of some other
    // kind, and the message then names the way out.
    if (name_exists(Journal::path_for(path)))
        return "does not begin with PACK: an update of it was interrupted, and the next update finishes it";
    return "does not begin with PACK";
}

std::string entry_name(const PakEntry& entry)
{
    // A name that fills all 56 bytes without a zero is returned whole, since the search then stops
    // at the end of the field.
    const auto end = std::find(entry.name.begin(), entry.name.end(), '\0');
    return std::string(entry.name.begin(), end);
}

std::optional<PakReader> PakReader::open(const std::string& path, ReadFailure& failure)
{
    PakReader reader;
    reader.path_ = path;
    std::string why;
    reader.file_ = PosixFile::open_locked(path, PosixFile::Access::ReadShared, why);
    if (!reader.file_.is_open()) {
        failure = {std::string(kOpenError), in_quotes(path) + ": " + why};
        return std::nullopt;
    }
    std::array<unsigned char, kHeaderSize> head{};
    const std::int64_t got = reader.file_.read_at(head.data(), head.size(), 0);
    if (got < 0) {
        failure = {std::string(kReadError), in_quotes(path) + ": " + std::strerror(errno)};
        return std::nullopt;
    }
    if (got != std::int64_t{kHeaderSize}) {
        failure = {std::string(kNotPackError), in_quotes(path) + ": shorter than a header"};
        return std::nullopt;
    }
    const std::optional<PakHeader> header = decode_header(head.data());
    if (!header) {
        failure = {std::string(kNotPackError), in_quotes(path) + ": " + not_pack_reason(path)};
        return std::nullopt;
    }
    reader.header_ = *header;
    reader.file_size_ = reader.file_.size();
    const std::int64_t dir_offset = header->dir_offset;
    const std::int64_t dir_length = header->dir_length;
    // An empty directory may have any offset within the file, even 0, but one with entries must
    // not start inside the header.
    if (dir_offset < 0 || dir_length < 0 || dir_offset + dir_length > reader.file_size_ ||
        (dir_length > 0 && dir_offset < std::int64_t{kHeaderSize})) {
        failure = {std::string(kFormatError), in_quotes(path) + ": directory out of place"};
        return std::nullopt;
    }
    // Bytes after the last whole entry are ignored: a length of 200 gives three entries and leaves
    // 8 bytes over, which layout_problems reports. The check above has already bounded the length
    // by the file's size, so a damaged header cannot ask for a larger buffer than that.
    const auto count = static_cast<std::size_t>(dir_length) / kEntrySize;
    std::vector<unsigned char> bytes(count * kEntrySize);
    if (reader.file_.read_at(bytes.data(), bytes.size(), dir_offset) !=
        static_cast<std::int64_t>(bytes.size())) {
        failure = {std::string(kFormatError), in_quotes(path) + ": directory cut short"};
        return std::nullopt;
    }
    reader.entries_.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        reader.entries_.push_back(decode_entry(bytes.data() + i * kEntrySize));
    return reader;
}

bool PakReader::inside(const PakEntry& entry) const
{
    // The end is exclusive, so a member may finish exactly at the end of the file.
    return entry.offset >= std::int64_t{kHeaderSize} && entry.length >= 0 &&
           std::int64_t{entry.offset} + entry.length <= file_size_;
}

bool PakReader::read(const PakEntry& entry, std::string& bytes, std::string& why) const
{
    if (!inside(entry)) {
        why = "lies outside the file";
        return false;
    }
    // From here on the caller's string is changed, even when the read then fails, so its contents
    // count only when true is returned.
    bytes.resize(static_cast<std::size_t>(entry.length));
    const std::int64_t got = file_.read_at(bytes.data(), bytes.size(), entry.offset);
    if (got < 0) {
        why = std::strerror(errno);
        return false;
    }
    if (got != entry.length) {
        why = "the file ended early";
        return false;
    }
    return true;
}

std::vector<std::string> layout_problems(const PakHeader& header, std::int64_t file_size,
                                         const std::vector<PakEntry>& entries)
{
    std::vector<std::string> problems;
    const std::int64_t dir_offset = header.dir_offset;
    const std::int64_t dir_length = header.dir_length;
    // The same conditions as in PakReader::open, but here a failure is noted and the checks go on.
    // Members are then not compared with the directory, whose range would mean nothing.
    const bool dir_inside = dir_offset >= 0 && dir_length >= 0 && dir_offset + dir_length <= file_size &&
                            (dir_length == 0 || dir_offset >= std::int64_t{kHeaderSize});
    if (!dir_inside)
        problems.push_back("directory (offset " + std::to_string(dir_offset) + ", " +
                           std::to_string(dir_length) + " bytes) lies outside the file (" +
                           std::to_string(file_size) + " bytes)");
    if (dir_length % static_cast<std::int64_t>(kEntrySize) != 0)
        problems.push_back("directory length " + std::to_string(dir_length) + " is not a multiple of 64");

    // Counts whole entries only: a directory at 1000 with length 200 ends at 1192 for the overlap
    // test.
    const std::int64_t dir_end = dir_offset + dir_length - dir_length % static_cast<std::int64_t>(kEntrySize);
    std::unordered_map<std::string, std::size_t> first_of;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const PakEntry& e = entries[i];
        const std::int64_t begin = e.offset;
        const std::int64_t end = begin + e.length;
        if (std::find(e.name.begin(), e.name.end(), '\0') == e.name.end())
            problems.push_back(describe(e) + ": name has no terminating zero");
        // At most one of these range faults is reported per member. Negative lengths come first
        // because their end would lie before their start. A member that ends exactly where the
        // directory begins does not overlap it.
        if (e.length < 0)
            problems.push_back(describe(e) + ": negative length");
        else if (begin < std::int64_t{kHeaderSize} && e.length > 0)
            problems.push_back(describe(e) + ": starts inside the header");
        else if (end > file_size)
            problems.push_back(describe(e) + ": ends past the end of the file (" + std::to_string(file_size) +
                               " bytes)");
        else if (dir_inside && e.length > 0 && begin < dir_end && dir_offset < end)
            problems.push_back(describe(e) + ": overlaps the directory");
        // emplace keeps the first index for a name, so a third copy is also reported against the
        // first. Entry numbers in the text count from 1.
        const auto [it, fresh] = first_of.emplace(folded(entry_name(e)), i);
        if (!fresh)
            problems.push_back(describe(e) + ": same name as entry " + std::to_string(it->second + 1));
    }

    // Overlaps: in the order of their offsets, a member overlaps the one reaching furthest before it.
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Members without a positive length cover no bytes and cannot overlap anything.
    std::erase_if(order, [&](std::size_t i) { return entries[i].length <= 0; });
    // Stable, so of two members at the same offset the one later in the directory is reported
    // against the earlier.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return entries[a].offset < entries[b].offset; });
    std::optional<std::size_t> furthest;
    for (const std::size_t i : order) {
        const PakEntry& e = entries[i];
        // Comparing with the previous member alone would miss some overlaps. With members at 12
        // (1000 bytes), 100 (50 bytes) and 500 (10 bytes), the third is clear of the second but
        // lies within the first, which ends at 1012 and is still the furthest.
        if (furthest) {
            const PakEntry& f = entries[*furthest];
            if (e.offset < std::int64_t{f.offset} + f.length)
                problems.push_back(describe(e) + ": overlaps " + describe(f));
        }
        // Only a strictly greater end takes over, so a member nested in a longer one never
        // replaces it.
        if (!furthest || std::int64_t{e.offset} + e.length >
                             std::int64_t{entries[*furthest].offset} + entries[*furthest].length)
            furthest = i;
    }
    return problems;
}

} // namespace bundlex
