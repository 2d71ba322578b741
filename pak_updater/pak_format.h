// The PACK archive layout: a 12-byte header ("PACK", directory offset, directory length) and a
// directory of 64-byte entries (56-byte zero-padded name, data offset, data length). All integers
// are signed 32-bit little-endian.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bundlex {

inline constexpr std::size_t kHeaderSize = 12;
inline constexpr std::size_t kEntrySize = 64;
inline constexpr std::size_t kNameSize = 56;
// A member name must leave room for at least one terminating zero byte.
inline constexpr std::size_t kMaxNameLength = kNameSize - 1;
inline constexpr std::int64_t kMaxOffset = INT32_MAX;

struct PakHeader {
    std::int32_t dir_offset = 0;
    std::int32_t dir_length = 0;
};

struct PakEntry {
    std::array<char, kNameSize> name{}; // kept byte for byte as read, padding included
    std::int32_t offset = 0;
    std::int32_t length = 0;
};

// nullopt when the magic is not "PACK".
std::optional<PakHeader> decode_header(const unsigned char* bytes);
void encode_header(const PakHeader& header, unsigned char* bytes);

PakEntry decode_entry(const unsigned char* bytes);
void encode_entry(const PakEntry& entry, unsigned char* bytes);

// The member name of a file argument: letters A to Z made small, backslashes made slashes, every
// other byte unchanged.
std::string member_name(std::string_view argument);

// An entry with `name` (at most kMaxNameLength bytes) zero-padded to the full name field.
PakEntry make_entry(std::string_view name, std::int32_t offset, std::int32_t length);

// True when the entry's name equals `name` byte by byte up to and including the name's
// terminating zero, letters a-z and A-Z counting as equal. `name` has at most kMaxNameLength bytes.
bool names_match(const PakEntry& entry, std::string_view name);

// A member name that a game cannot look up, and that an extractor trusting names would write
// outside its folder: an absolute path, or one with a ".." component.
bool leaves_the_folder(std::string_view name);

} // namespace bundlex
