/*
 * Prints an archive's directory as tab-separated text. The reader supplies decoded entries, each
 * becomes one line in a string, and the string goes to the output in chunks. For a long listing,
 * each member's bytes are also read through one shared block buffer to compute a checksum. A
 * member that cannot be read loses only its checksum: the listing goes on, and the returned status
 * records the failure.
 */
#include "list_command.h"

#include "pak_reader.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>
#include <ostream>

namespace bundlex {
namespace {

constexpr std::size_t kReadBlock = std::size_t{1} << 20;

void append_number(std::string& line, std::int64_t value)
{
    // The longest 64-bit value takes 20 characters with its sign, so the conversion cannot run out
    // of room and ec needs no check.
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    line.append(digits, end);
}

// The member's CRC-32, read in blocks; false with the reason when its bytes cannot be read.
bool member_crc(const PakReader& reader, const PakEntry& entry, unsigned char* buffer, std::uint32_t& crc,
                std::string& why)
{
    if (!reader.inside(entry)) {
        why = "lies outside the file";
        return false;
    }
    uLong sum = ::crc32(0L, Z_NULL, 0);
    for (std::int64_t done = 0; done < entry.length;) {
        // A member of 2,500,000 bytes is read as two blocks of 1,048,576 and a last one of
        // 402,848. An empty member skips the loop and keeps the starting value, 0.
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(entry.length - done, kReadBlock));
        const std::int64_t got = reader.file().read_at(buffer, n, entry.offset + done);
        if (got != static_cast<std::int64_t>(n)) {
            why = got < 0 ? std::strerror(errno) : "the file ended early";
            return false;
        }
        sum = ::crc32(sum, buffer, static_cast<uInt>(n));
        done += static_cast<std::int64_t>(n);
    }
    crc = static_cast<std::uint32_t>(sum);
    return true;
}

} // namespace

int run_list(const VerbArguments& arguments, std::ostream& out, std::ostream& err)
{
    ReadFailure failure;
    const std::optional<PakReader> reader = PakReader::open(arguments.operands.front(), failure);
    if (!reader)
        return report_failure(err, failure.message, failure.reason);

    int status = kVerbDone;
    std::unique_ptr<unsigned char[]> buffer;
    if (arguments.long_listing)
        buffer = std::make_unique<unsigned char[]>(kReadBlock);
    std::string text;
    text.reserve(reader->entries().size() * 40);
    for (const PakEntry& entry : reader->entries()) {
        text += entry_name(entry);
        text += '\t';
        append_number(text, entry.length);
        text += '\t';
        append_number(text, entry.offset);
        if (arguments.long_listing) {
            std::uint32_t crc = 0;
            std::string why;
            text += '\t';
            if (member_crc(*reader, entry, buffer.get(), crc, why)) {
                char hex[9];
                constexpr char kDigits[] = "0123456789abcdef";
                // Goes from the highest four bits to the lowest, so leading zeros stay: 0x1a2b
                // prints as 00001a2b.
                for (int i = 0; i < 8; ++i)
                    hex[i] = kDigits[(crc >> (28 - 4 * i)) & 0xF];
                text.append(hex, 8);
            } else {
                // The dash keeps the column filled when there is no checksum.
                text += '-';
                err << "bundlex: \"" << arguments.operands.front() << "\": member \"" << entry_name(entry)
                    << "\": " << why << '\n';
                status = kVerbFailed;
            }
        }
        text += '\n';
        if (text.size() >= (std::size_t{1} << 16)) {
            out << text;
            text.clear();
        }
    }
    out << text;
    out.flush();
    return status;
}

} // namespace bundlex
