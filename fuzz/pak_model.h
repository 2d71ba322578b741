// What the PAK fuzz targets share: a literal model of Bundlex's update rule over the archive's
// bytes in memory, the files they work on, and a fault hook that stops a run at a chosen write.
#pragma once

#include "updater.h"

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

namespace pak_model {

// Computes the archive an update should leave behind, so that an updater's output can be compared
// with it byte by byte. model parses the directory into Entry values, settles every refusal before
// it changes a byte, then applies the arguments in order, keeping the bytes and the entry list in
// step, and writes a fresh directory last. It takes the archive as a string but reads the argument
// files from disk, relative to the working folder. StopAtWrite works apart from this and ends a
// run by throwing Stop.
inline const std::string kArchive = "a.pak";

// File arguments: some collide in their member names, some are refused, some never exist.
inline const std::vector<std::string> kNames = {
    "a.txt",     "A.TXT",       "dir/b.bin", "DIR\\B.BIN", "c",  "../up.txt",
    "/abs.txt",  std::string(56, 'n'),       kArchive,     "missing.txt", "",
    std::string(55, 'm')};

inline bool creatable(const std::string& name)
{
    return !name.empty() && name != kArchive && name != "missing.txt" && name.front() != '/' &&
           name.rfind("..", 0) != 0 && name.size() < 56;
}

// A file that can't be opened reads as empty, so model checks with stat first.
inline std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::string& path, const std::string& bytes)
{
    const std::filesystem::path p(path);
    if (p.has_parent_path())
        std::filesystem::create_directories(p.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::int64_t get32(const std::string& b, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= std::uint32_t{static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)])} << (8 * i);
    // The sign is kept: FF FF FF FF gives -1, which model's range checks refuse. The 64-bit result
    // lets offset and length be added without overflow.
    return static_cast<std::int32_t>(v);
}

inline std::string put32(std::int64_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    std::string b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
    return b;
}

struct Entry {
    // Bytes after the first NUL are kept too, because entries that stay are written back as read.
    std::string name_field;  // all 56 bytes
    std::int64_t offset;
    std::int64_t length;
};

inline char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The name may have at most 55 characters, since the byte after it is read as well. That byte must
// be NUL, or "a.txt" would match "a.txt2".
inline bool matches(const Entry& e, const std::string& name)
{
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (fold(e.name_field[i]) != fold(name[i]))
            return false;
    }
    return e.name_field[name.size()] == '\0';
}

// Searches from the back, so the last of several entries with the same name wins.
inline std::optional<std::size_t> last_match(const std::vector<Entry>& entries, const std::string& name)
{
    for (std::size_t i = entries.size(); i-- > 0;) {
        if (matches(entries[i], name))
            return i;
    }
    return std::nullopt;
}

// Looks at whole parts between slashes: "a/../b" is refused, "..b" is not. Backslashes must
// already be slashes.
inline bool leaves_folder(const std::string& name)
{
    if (!name.empty() && name[0] == '/')
        return true;
    std::stringstream parts(name);
    std::string part;
    while (std::getline(parts, part, '/')) {
        if (part == "..")
            return true;
    }
    return false;
}

// Starts at 12, the header's size, which is the answer for an archive without members.
inline std::int64_t data_end(const std::vector<Entry>& entries)
{
    std::int64_t end = 12;
    for (const Entry& e : entries)
        end = std::max(end, e.offset + e.length);
    return end;
}

// The update as the rule states it, on the archive's bytes in memory: a cut member's data is
// removed by moving everything behind it, to the end of the file, down by its length; added data
// goes to the end of the data. nullopt when the archive or an argument is refused.
inline std::optional<std::string> model(std::string f, const std::vector<std::string>& args)
{
    if (f.size() < 12 || f.compare(0, 4, "PACK") != 0)
        return std::nullopt;
    const std::int64_t size = static_cast<std::int64_t>(f.size());
    const std::int64_t dir_offset = get32(f, 4);
    const std::int64_t dir_length = get32(f, 8);
    if (dir_offset < 0 || dir_length < 0 || dir_offset + dir_length > size ||
        (dir_length > 0 && dir_offset < 12))
        return std::nullopt;
    std::vector<Entry> entries;
    // A remainder is ignored: a directory length of 100 gives one entry.
    for (std::int64_t i = 0; i < dir_length / 64; ++i) {
        const auto at = static_cast<std::size_t>(dir_offset + 64 * i);
        Entry e{f.substr(at, 56), get32(f, at + 56), get32(f, at + 60)};
        if (e.offset < 12 || e.length < 0 || e.offset + e.length > size)
            return std::nullopt;
        entries.push_back(e);
    }
    std::vector<std::string> names;
    // names stays parallel to args, which the update loop relies on. One bad name refuses the
    // whole update, even if no such file exists.
    for (const std::string& arg : args) {
        std::string name = arg;
        for (char& c : name)
            c = c == '\\' ? '/' : fold(c);
        if (name.size() > 55 || leaves_folder(name))
            return std::nullopt;
        names.push_back(name);
    }
    // A member to be cut out may not share its bytes with another entry.
    std::unordered_set<std::string> seen;
    for (const std::string& name : names) {
        // A repeated name would cut the entry its first use appended, which shares no bytes.
        if (!seen.insert(name).second)
            continue;
        const std::optional<std::size_t> found = last_match(entries, name);
        if (!found || entries[*found].length == 0)
            continue;
        const Entry& cut = entries[*found];
        for (std::size_t j = 0; j < entries.size(); ++j) {
            const Entry& o = entries[j];
            // Ranges are half-open: 12..20 and 20..30 don't clash. The second test catches an
            // empty entry strictly inside the cut, such as one at 15.
            if (j != *found && ((o.length > 0 && o.offset < cut.offset + cut.length &&
                                 cut.offset < o.offset + o.length) ||
                                (cut.offset < o.offset && o.offset < cut.offset + cut.length)))
                return std::nullopt;
        }
    }

    for (std::size_t a = 0; a < args.size(); ++a) {
        struct stat st {};
        struct stat own {};
        if (args[a].empty() || ::stat(args[a].c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
            (::stat(kArchive.c_str(), &own) == 0 && own.st_ino == st.st_ino))
            continue;
        const std::string content = read_file(args[a]);
        if (const std::optional<std::size_t> found = last_match(entries, names[a])) {
            // A copy, because the erase below would invalidate a reference.
            const Entry cut = entries[*found];
            // Runs upwards because each byte moves down. Cutting 12..20 from 30 bytes moves 20..29
            // to 12..21; the size stays 30 for now.
            for (std::int64_t k = cut.offset + cut.length; k < static_cast<std::int64_t>(f.size()); ++k)
                f[static_cast<std::size_t>(k - cut.length)] = f[static_cast<std::size_t>(k)];
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(*found));
            for (Entry& e : entries) {
                if (e.offset > cut.offset)
                    e.offset -= cut.length;
            }
        }
        // Taken after the cut, so a replaced member moves to the end and may overwrite the old
        // directory.
        const std::int64_t start = data_end(entries);
        if (f.size() < static_cast<std::size_t>(start) + content.size())
            f.resize(static_cast<std::size_t>(start) + content.size(), '\0');
        f.replace(static_cast<std::size_t>(start), content.size(), content);
        std::string field = names[a];
        field.resize(56, '\0');
        entries.push_back({field, start, static_cast<std::int64_t>(content.size())});
    }
    const std::int64_t end = data_end(entries);
    // Drops whatever lies behind the last member, including an old directory there, even when
    // every argument was skipped.
    f.resize(static_cast<std::size_t>(end));
    for (const Entry& e : entries)
        f += e.name_field + put32(e.offset) + put32(e.length);
    // One member of 5 bytes at 12 gives directory offset 17 and length 64.
    f.replace(0, 12, "PACK" + put32(end) + put32(static_cast<std::int64_t>(entries.size()) * 64));
    return f;
}

struct Stop {};

class StopAtWrite : public bundlex::WriteFaults {
public:
    StopAtWrite(std::uint64_t at, bool tear) : at_(at), tear_(tear) {}
    std::size_t before_write(int, std::int64_t, std::size_t count) override
    {
        // Writes count from 1, so at = 0 stops none. A torn write of 10 bytes returns 5 without
        // throwing here; a single byte can't be halved, so it stops at once.
        if (++writes_ == at_) {
            if (tear_ && count > 1)
                return count / 2;
            stop();
        }
        return count;
    }
    void after_flush(int) override {}
    [[noreturn]] void stop() override { throw Stop{}; }

private:
    std::uint64_t at_;
    bool tear_;
    std::uint64_t writes_ = 0;
};

} // namespace pak_model
