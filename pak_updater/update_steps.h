// Carries out an update that its journal describes, from the journal's latest progress to the
// archive's new directory and header. The first run of an update and the run that finishes an
// interrupted one go through the same steps, so that both leave the same bytes.
//
// For every file argument, in command-line order:
//   1. When it replaces a member, the member's bytes are saved in the journal, then the data
//      behind it moves down by the member's length L in windows. A window of at most L bytes
//      never writes over bytes it has yet to read, so it is recorded before it is written and
//      redone from the archive after a stop. A longer window (used when L is small, to keep the
//      flushes few) goes through the journal's scratch area first and is redone from there.
//      Every window is recorded with the checksum of its bytes, so that the run that finishes
//      the update can see where they are before it writes anything.
//   2. The file's data is copied to the end of the data.
// Progress is flushed to the journal before every write that it must be able to undo or redo, and
// the archive is flushed before the progress moves past what it wrote.
#pragma once

#include "journal.h"
#include "posix_file.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace bundlex {

inline constexpr std::string_view kOpenError = "Coun't open file";
inline constexpr std::string_view kNotPackError = "not a PACK file";
inline constexpr std::string_view kFormatError = "file format error";
inline constexpr std::string_view kNameError = "file path and name too long (max. 56 characters)";
inline constexpr std::string_view kWriteError = "file write error (disk full ?)";
inline constexpr std::string_view kReadError = "file read error";
inline constexpr std::string_view kTooLargeError = "archive too large (max. 2 GiB)";
inline constexpr std::string_view kJournalError = "can't create the journal file";

// Ends the run with "  ERROR: <message>." on standard output and, when there is one, the reason
// on standard error.
struct Failure {
    std::string message;
    std::string reason;
};

// Thrown before the first write when what the journal relies on is not in the archive as it is
// now (the archive was restored, replaced or edited since): the journal must not be followed.
struct JournalMismatch {
    std::string reason;
};

// How the data behind a cut-out member is moved, chosen when the update is planned and kept in
// its journal. The archive's bytes do not depend on it.
struct MoveTuning {
    // A member of at least this many bytes moves the data behind it in windows of its own
    // length, two flushes per window; a smaller one in windows of `scratch_window` bytes through
    // the journal, which writes every byte twice but flushes twice per window only. A shift of
    // 1 MiB is faster through the journal (bench/pak/small_members.sh); a window is read once,
    // into a buffer of its size.
    std::int64_t direct_window_min = std::int64_t{4} << 20;
    std::int64_t scratch_window = std::int64_t{16} << 20;
};

struct StepsContext {
    const PosixFile& archive;
    std::string archive_path;
    Journal& journal;
    std::string journal_path;
    std::ostream& lines; // "removing: " and "  adding: " lines
    std::ostream& err;   // warnings
    unsigned char* buffer;
    std::size_t block;
};

// Runs the journal's update to the end: data, directory, the archive cut behind the directory and
// its header, all flushed. The journal stays; the caller removes it. Throws Failure, or
// JournalMismatch before it has written anything.
void carry_out(const StepsContext& context);

// The scratch window that the move behind a cut member of `cut_length` bytes goes in (0 for none:
// it moves directly, in windows of its own length).
std::int64_t scratch_capacity(std::int64_t cut_length, std::int64_t move_length, const MoveTuning& tuning);

} // namespace bundlex
