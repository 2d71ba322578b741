// The archive as another program uses it (Tessaly opens and saves skins inside archives): read
// the directory, read one member's bytes, and put one member from memory through the same
// journalled update the command line runs, so that a save that is killed leaves the archive old
// or new (the next update of the archive, by this library or by bundlex, finishes it).
//
// Every call opens the archive, works and closes it: nothing is held between calls, so a later
// save of the same program is never kept out by an earlier listing.
#pragma once

#include "updater.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bundlex {

struct ArchiveMember {
    std::string name; // as the directory holds it
    std::int64_t offset = 0;
    std::int64_t size = 0;
};

// What went wrong: one of the error messages of update_steps.h ("not a PACK file", ...) and the
// reason, for a message box.
struct ArchiveError {
    std::string message;
    std::string reason;
};

// The members in directory order. Fails when the archive cannot be read as far as its directory.
std::optional<std::vector<ArchiveMember>> list_archive(const std::string& archive, ArchiveError& error);

// The bytes of the member named `name` (letter case ignored; of several, the last in the
// directory, as the update finds it).
std::optional<std::string> read_archive_member(const std::string& archive, std::string_view name,
                                               ArchiveError& error);

// Puts `bytes` into the archive as the member `name`, replacing a member of that name (letter
// case ignored) or adding one. The member takes the name as the update makes it from a file
// argument (A-Z made small, '\' made '/'), and the same names are refused. The bytes are first
// written and flushed to a folder of their own beside the archive ("<archive>.put-XXXXXX"),
// which the update's journal names, so that an update finished after a kill still finds them;
// the folder is removed when the update is complete, and one that a killed save left is removed
// by a later save once no journal needs it. The update's lines go to `log` when given.
bool put_archive_member(const std::string& archive, std::string_view name, std::string_view bytes,
                        ArchiveError& error, const UpdateOptions& options = {}, std::ostream* log = nullptr);

// Finishes an update of the archive that was interrupted (a save killed halfway leaves the
// archive without a valid header and its journal beside it). True when there was none, or it is
// finished now; an open or a listing of such an archive fails until then.
bool finish_interrupted_update(const std::string& archive, ArchiveError& error,
                               const UpdateOptions& options = {});

} // namespace bundlex
