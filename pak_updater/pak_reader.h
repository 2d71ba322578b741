// Reading an archive without changing it: its header and directory, checked only as far as they
// must be to be read at all, each member's bytes, and the list of everything that is wrong with it.
#pragma once

#include "pak_format.h"
#include "posix_file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bundlex {

// What to say of a file whose header is not a PACK header: when an update's journal lies beside
// it, that the update was interrupted and the next one finishes it.
std::string not_pack_reason(const std::string& path);

// A member's name as the directory holds it: the bytes up to the first zero, or all 56 of the
// field when it has none.
std::string entry_name(const PakEntry& entry);

// Why an archive could not be read: one of the error messages of update_steps.h and the reason.
struct ReadFailure {
    std::string message;
    std::string reason;
};

class PakReader {
public:
    // Opens the archive with a shared lock (an update in progress holds an exclusive one) and
    // reads its header and directory. Fails when the file cannot be opened, is shorter than a
    // header, does not begin with PACK, or its directory does not lie inside the file. A
    // remainder of less than one entry is dropped, as the updater drops it.
    static std::optional<PakReader> open(const std::string& path, ReadFailure& failure);

    const std::string& path() const { return path_; }
    const PakHeader& header() const { return header_; }
    std::int64_t file_size() const { return file_size_; }
    const std::vector<PakEntry>& entries() const { return entries_; }
    const PosixFile& file() const { return file_; }

    // True when the member's bytes lie inside the file, behind the header.
    bool inside(const PakEntry& entry) const;

    // Reads a member's bytes whole. False, with the reason, when they do not lie inside the file
    // or cannot be read.
    bool read(const PakEntry& entry, std::string& bytes, std::string& why) const;

private:
    PakReader() = default;
    std::string path_;
    PosixFile file_;
    PakHeader header_;
    std::int64_t file_size_ = 0;
    std::vector<PakEntry> entries_;
};

// Everything wrong with an archive's layout that can be told from its header, its size and its
// directory: a directory outside the file or not a multiple of 64 bytes, members that lie outside
// the file, in the header, over the directory or over each other, names without their zero, and
// names given twice (letter case ignored, as the updater compares them). Empty for a sound
// archive. Each problem is one line of text without a line break.
std::vector<std::string> layout_problems(const PakHeader& header, std::int64_t file_size,
                                         const std::vector<PakEntry>& entries);

} // namespace bundlex
