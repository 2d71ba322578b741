// The journal that lets an interrupted update be finished by the next run. It lies beside the
// archive ("<pakfile>.journal") from before the first change to the archive until the update is
// complete, and holds:
//   - the plan: the archive's identity, size, header and directory as the run found them, the
//     working directory, and every file argument with the identity and size it had then;
//   - the progress, written in turns into two slots, each with its own checksum, so that a write
//     cut short leaves the other slot's earlier progress readable;
//   - a scratch area that holds a window of the archive before it is moved over itself, under a
//     label that says which window it is;
//   - a save area that holds the bytes of the member being cut out, so that its data survives
//     even when its replacement cannot be read any more.
#pragma once

#include "pak_format.h"
#include "posix_file.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bundlex {

struct JournalFile {
    std::string argument; // as given on the command line
    bool usable = false;  // false: it could not be opened when the run began, and is passed over
    FileIdentity identity;
    // The windows that the data behind the member it replaces moves in, the same in every run
    // (0 when it replaces nothing); longer than the member, they go through the scratch area.
    std::int64_t window = 0;
};

struct JournalPlan {
    FileIdentity archive;
    std::array<unsigned char, kHeaderSize> header{};
    std::string working_directory;
    std::vector<JournalFile> files;
    std::vector<PakEntry> entries;
    std::int64_t final_size = 0;       // the archive's size when the update is complete
    std::int64_t save_capacity = 0;    // the largest member cut out
    std::int64_t scratch_capacity = 0; // the largest window moved through the scratch area
};

// What became of one file argument.
struct Outcome {
    enum class Kind : std::uint8_t {
        PassedOver, // nothing changed for it
        FromFile,   // a member with the file's data
        FromSaved,  // the file was gone or changed: the member it replaced got its old data back
    };
    Kind kind = Kind::PassedOver;
    std::int64_t length = 0;
};

// How far the update got. Everything the progress names is on disk before it is recorded.
struct Progress {
    enum class Phase : std::uint32_t {
        Start,   // nothing done for `file` yet (or only data added behind the data, which is redone)
        Moving,  // the member that `file` replaces is saved and the data behind it is moving down
        Copying, // the move is complete; the file's data is being added
    };
    std::uint64_t sequence = 0;
    std::uint32_t file = 0; // the file argument being worked on; the count of files when all are in
    Phase phase = Phase::Start;
    // Moving: the window of source bytes in flight, [window_from, window_from + window_length).
    // A length of 0 means nothing moved yet. `source_hash` is the checksum of the window's bytes
    // before it moved, so that the next run can tell whether they are still at the source, already
    // at the target, or neither. With `scratch` the window's bytes are in the scratch area too.
    std::int64_t window_from = 0;
    std::int64_t window_length = 0;
    bool scratch = false;
    std::uint64_t source_hash = 0;
    // Moving and Copying: the checksum of the replaced member's bytes in the save area.
    std::uint64_t save_hash = 0;
    std::vector<Outcome> outcomes; // one for every file before `file`
};

// A checksum for telling whole writes from torn ones and moved bytes from others: FNV-1a style
// mixing over 64-bit words, in four lanes of every 32 bytes so that the multiplications overlap.
// Fed in pieces of any size it gives the same value as over the bytes at once.
class Checksum {
public:
    void update(const unsigned char* data, std::size_t count);
    std::uint64_t value() const;

private:
    static constexpr std::uint64_t kPrime = 0x100000001b3ull;
    static constexpr std::size_t kStride = 32;
    static std::uint64_t mixed(std::uint64_t h, std::uint64_t word)
    {
        h = (h ^ word) * kPrime;
        return h ^ (h >> 29);
    }
    void mix_stride(const unsigned char* data);
    std::uint64_t lanes_[4] = {0xcbf29ce484222325ull, 0x84222325cbf29ce4ull, 0x9ce484222325cbf2ull,
                               0x2325cbf29ce48422ull};
    unsigned char carry_[kStride] = {};
    std::size_t carried_ = 0;
    std::uint64_t total_ = 0;
};

std::uint64_t checksum(const unsigned char* data, std::size_t count);

// What the scratch area holds: the window [from, from + length) of the data behind the member
// that file argument `file` replaces, with the checksum of its bytes. It is written after the
// bytes and flushed with them, before the progress names the window.
struct ScratchLabel {
    std::uint64_t file = 0;
    std::int64_t from = 0;
    std::int64_t length = 0;
    std::uint64_t hash = 0;
};

class Journal {
public:
    static std::string path_for(const std::string& archive_path);
    // Where a journal is written before it gets its name; what a killed run leaves there is junk.
    static std::string temporary_path_for(const std::string& archive_path);

    // Writes the plan and the first progress (nothing done) under the temporary name, reserves
    // the journal's whole size, flushes it and renames it to `path`. On failure `not_made` tells
    // a file that could not be made or named from one that could not be written.
    static std::optional<Journal> create(const std::string& path, const std::string& temporary,
                                         JournalPlan plan, WriteFaults* faults, std::string& why,
                                         bool& not_made);

    // Reads a journal left by an interrupted run. Only a regular file, reached without following
    // a symbolic link, owned by `archive_owner` or by the user running the program and writable
    // by nobody else is read; for any other `why` says what is wrong with it.
    static std::optional<Journal> open(const std::string& path, unsigned archive_owner, std::string& why);

    const JournalPlan& plan() const { return plan_; }
    const Progress& progress() const { return progress_; }
    // True when the slot not holding the latest readable progress holds neither an older record
    // nor nothing: a newer record may have been written there, and its step may have begun.
    bool newer_record_lost() const { return newer_record_lost_; }

    // Writes `progress` with the next sequence number into the slot not holding the latest one.
    // Not flushed: call sync().
    bool record(Progress progress);
    bool sync() const { return file_.datasync(); }

    const PosixFile& file() const { return file_; }
    // Where the scratch area's bytes start (its label lies in front of them).
    std::int64_t scratch_offset() const { return scratch_offset_ + kScratchLabelSpace; }
    std::int64_t save_offset() const { return save_offset_; }
    // Writes the label of the scratch area. Not flushed: call sync().
    bool label_scratch(const ScratchLabel& label);
    // The scratch area's label, when one was written whole (its bytes are not checked here).
    std::optional<ScratchLabel> scratch_label() const;

    // Renames the journal "<journal>.set-aside" (or "<journal>.set-aside.N" when that is taken)
    // and returns the new name; empty, with `why`, when it cannot be renamed.
    std::string set_aside(std::string& why);

    // Removes the journal's name (its directory is not flushed: see journal.cpp).
    bool remove(std::string& why);

private:
    static constexpr std::int64_t kScratchLabelSpace = 4096;
    Journal(std::string path, JournalPlan plan, PosixFile file);
    void lay_out();

    std::string path_;
    JournalPlan plan_;
    PosixFile file_;
    Progress progress_;
    bool newer_record_lost_ = false;
    std::int64_t plan_size_ = 0;
    std::int64_t slot_size_ = 0;
    std::int64_t scratch_offset_ = 0;
    std::int64_t save_offset_ = 0;
};

} // namespace bundlex
