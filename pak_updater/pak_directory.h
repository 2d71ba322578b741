// The archive's directory as an update changes it: cutting a member out moves the data behind it
// down, adding one puts its data at the end of the data. Only the entries change here; the bytes
// are moved by the update steps.
#pragma once

#include "pak_format.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace bundlex {

class PakDirectory {
public:
    PakDirectory() = default;
    explicit PakDirectory(std::vector<PakEntry> entries) : entries_(std::move(entries)) {}

    const std::vector<PakEntry>& entries() const { return entries_; }

    // The last entry whose name matches `name` (see names_match).
    std::optional<std::size_t> find_last(std::string_view name) const;

    // The largest data offset plus data length over all entries, at least 12: where added data
    // and, at the end, the directory go.
    std::int64_t data_end() const;

    // The archive's size once the directory is written behind the data.
    std::int64_t final_size() const;

    // Removes the entry at `index` and lowers by its length the offset of every entry that lies
    // behind its start. Returns the removed entry.
    PakEntry cut(std::size_t index);

    // Appends an entry for `length` bytes at the end of the data; returns its offset.
    std::int64_t add(std::string_view name, std::int64_t length);

private:
    std::vector<PakEntry> entries_;
};

} // namespace bundlex
