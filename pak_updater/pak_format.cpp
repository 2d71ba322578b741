/*
 * Converts the archive's header and directory entries between their stored bytes and structs, and
 * holds the rules for member names: how they are normalised, compared and refused. The decoders
 * check nothing but the magic, so the caller must supply enough bytes and test the decoded offsets
 * and lengths before using them.
 */
#include "pak_format.h"

#include <algorithm>
#include <cstring>

namespace bundlex {
namespace {

std::int32_t get_i32(const unsigned char* p)
{
    // Built byte by byte, so the host's byte order and the pointer's alignment do not matter: 00
    // 01 00 00 gives 256, and FF FF FF FF gives -1.
    const std::uint32_t v = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                            std::uint32_t{p[3]} << 24;
    return static_cast<std::int32_t>(v);
}

void put_i32(std::int32_t value, unsigned char* p)
{
    const auto v = static_cast<std::uint32_t>(value);
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

constexpr unsigned char kMagic[4] = {'P', 'A', 'C', 'K'};

char fold(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::optional<PakHeader> decode_header(const unsigned char* bytes)
{
    if (std::memcmp(bytes, kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    return PakHeader{get_i32(bytes + 4), get_i32(bytes + 8)};
}

void encode_header(const PakHeader& header, unsigned char* bytes)
{
    std::memcpy(bytes, kMagic, sizeof kMagic);
    put_i32(header.dir_offset, bytes + 4);
    put_i32(header.dir_length, bytes + 8);
}

PakEntry decode_entry(const unsigned char* bytes)
{
    PakEntry entry;
    std::memcpy(entry.name.data(), bytes, kNameSize);
    entry.offset = get_i32(bytes + kNameSize);
    entry.length = get_i32(bytes + kNameSize + 4);
    return entry;
}

void encode_entry(const PakEntry& entry, unsigned char* bytes)
{
    std::memcpy(bytes, entry.name.data(), kNameSize);
    put_i32(entry.offset, bytes + kNameSize);
    put_i32(entry.length, bytes + kNameSize + 4);
}

std::string member_name(std::string_view argument)
{
    std::string name(argument);
    for (char& c : name) {
        if (c == '\\')
            c = '/';
        else
            c = fold(c);
    }
    return name;
}

PakEntry make_entry(std::string_view name, std::int32_t offset, std::int32_t length)
{
    PakEntry entry;
    // A name over 55 bytes is cut. The rest of the field is already zero, so a terminating zero
    // always remains.
    std::memcpy(entry.name.data(), name.data(), std::min(name.size(), kMaxNameLength));
    entry.offset = offset;
    entry.length = length;
    return entry;
}

bool names_match(const PakEntry& entry, std::string_view name)
{
    if (name.size() > kMaxNameLength)
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (fold(entry.name[i]) != fold(name[i]))
            return false;
    }
    // The entry's name must end here too: "maps" does not match "maps/a.bsp", whose next byte is a
    // slash. The length test above keeps this index within the field.
    return entry.name[name.size()] == '\0';
}

bool leaves_the_folder(std::string_view name)
{
    if (!name.empty() && name.front() == '/')
        return true;
    // Tests each part between slashes as a whole, so "a/../b" and "maps/.." are caught while
    // "a..b" passes. Backslashes do not separate parts here; member_name must have turned them
    // into slashes first.
    for (std::size_t start = 0; start <= name.size();) {
        const std::size_t slash = std::min(name.find('/', start), name.size());
        if (name.substr(start, slash - start) == "..")
            return true;
        start = slash + 1;
    }
    return false;
}

} // namespace bundlex
