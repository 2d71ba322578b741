/*
 * Works out member offsets from the entry list alone; add() and final_size() both build on
 * data_end(), which scans every entry, so the list need not be in data order.
 */
#include "pak_directory.h"

#include <algorithm>

namespace bundlex {

std::optional<std::size_t> PakDirectory::find_last(std::string_view name) const
{
    for (std::size_t i = entries_.size(); i-- > 0;) {
        if (names_match(entries_[i], name))
            return i;
    }
    return std::nullopt;
}

std::int64_t PakDirectory::data_end() const
{
    std::int64_t end = kHeaderSize;
    for (const PakEntry& entry : entries_)
        end = std::max(end, std::int64_t{entry.offset} + entry.length);
    return end;
}

std::int64_t PakDirectory::final_size() const
{
    return data_end() + static_cast<std::int64_t>(entries_.size() * kEntrySize);
}

PakEntry PakDirectory::cut(std::size_t index)
{
    const PakEntry removed = entries_[index];
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
    // With members at 12 (length 10) and 22 (length 5), cutting the first moves the second to 12.
    // Entries starting at the same offset as the removed one stay put.
    for (PakEntry& entry : entries_) {
        if (entry.offset > removed.offset)
            entry.offset -= removed.length;
    }
    return removed;
}

std::int64_t PakDirectory::add(std::string_view name, std::int64_t length)
{
    const std::int64_t offset = data_end();
    entries_.push_back(
        make_entry(name, static_cast<std::int32_t>(offset), static_cast<std::int32_t>(length)));
    return offset;
}

} // namespace bundlex
