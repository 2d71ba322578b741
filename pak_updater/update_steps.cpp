#include "update_steps.h"

#include "pak_directory.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <ostream>
#include <vector>

namespace bundlex {
namespace {

// Leaves the outcomes empty, because record() fills them in. A window length of 0 means that no
// window has been started.
Progress progress(std::size_t file, Progress::Phase phase, std::int64_t window_from = 0,
                  std::int64_t window_length = 0)
{
    Progress p;
    p.file = static_cast<std::uint32_t>(file);
    p.phase = phase;
    p.window_from = window_from;
    p.window_length = window_length;
    return p;
}

// Reads errno at the moment of the call, so it belongs directly behind the call that failed.
std::string reason(const std::string& name)
{
    return "\"" + name + "\": " + std::strerror(errno);
}

class Steps {
public:
    // The directory starts from the entries in the plan and not from the archive, where added data
    // may already have overwritten it. names_ runs parallel to plan_.files.
    explicit Steps(const StepsContext& c) : c_(c), plan_(c.journal.plan()), dir_(plan_.entries)
    {
        for (const JournalFile& f : plan_.files)
            names_.push_back(member_name(f.argument));
    }

    void run()
    {
        const Progress at = c_.journal.progress();
        resumed_at_finish_ = at.file == plan_.files.size();
        outcomes_ = at.outcomes;
        for (std::size_t i = 0; i < at.file; ++i)
            replay(i);
        for (std::size_t i = at.file; i < plan_.files.size(); ++i) {
            if (i == at.file)
                put_file(i, at);
            else
                put_file(i, Progress{});
        }
        finish();
    }

private:
    // A file that an earlier run already put in: only the directory changes, and its lines are
    // written again.
    void replay(std::size_t i)
    {
        const Outcome& o = outcomes_[i];
        if (o.kind == Outcome::Kind::PassedOver)
            return;
        // Cutting and adding in the same order as the first time gives the same offsets again.
        if (const std::optional<std::size_t> found = dir_.find_last(names_[i])) {
            put_line("removing: ", names_[i]);
            dir_.cut(*found);
        }
        if (o.kind == Outcome::Kind::FromFile)
            put_line("  adding: ", plan_.files[i].argument);
        // Uses the recorded length, because the file on disk may have changed since.
        dir_.add(names_[i], o.length);
    }

    // The lines wait until the first write: until then the journal may still turn out not to fit
    // the archive, and the run does not go on with it.
    void put_line(std::string_view head, std::string_view tail)
    {
        held_lines_.append(head).append(tail).push_back('\n');
        if (writing_)
            release_lines();
    }

    void release_lines()
    {
        writing_ = true;
        c_.lines << held_lines_;
        c_.lines.flush();
        held_lines_.clear();
    }

    void warn(const std::string& text)
    {
        c_.err << "warning: " << text << '\n';
        c_.err.flush();
    }

    // The file argument opened again, when it is still the file the run began with.
    PosixFile open_source(std::size_t i)
    {
        const JournalFile& f = plan_.files[i];
        // A relative argument is looked up from the directory noted in the plan, not from the one
        // this run was started in.
        const std::string path =
            plan_.working_directory.empty() ? f.argument : plan_.working_directory + "/" + f.argument;
        std::string why;
        PosixFile file = PosixFile::open_locked(path, PosixFile::Access::ReadShared, why);
        if (!file.is_open()) {
            warn("can't open \"" + f.argument + "\" (" + why + ")");
            return {};
        }
        // The plan's size for this file is what gets copied later, so another file under the same
        // name must not be used.
        if (file.identity() != f.identity) {
            warn("\"" + f.argument + "\" changed since the update began");
            return {};
        }
        return file;
    }

    void put_file(std::size_t i, const Progress& from)
    {
        const JournalFile& f = plan_.files[i];
        if (!f.usable) {
            done(Outcome::Kind::PassedOver, 0);
            return;
        }
        PosixFile source = open_source(i);
        const std::optional<std::size_t> found = dir_.find_last(names_[i]);
        if (from.phase == Progress::Phase::Start && !source.is_open()) {
            warn("\"" + f.argument + "\" passed over");
            done(Outcome::Kind::PassedOver, 0);
            return;
        }
        if (from.phase != Progress::Phase::Start && !found)
            throw Failure{std::string(kFormatError), "\"" + c_.journal_path + "\": does not fit the archive"};

        PakEntry cut{};
        if (found) {
            cut = dir_.entries()[*found];
            if (from.phase != Progress::Phase::Start) {
                save_hash_ = from.save_hash;
                // The member's old data is only needed when the file is gone: it must still be
                // in the save area, whole, before anything moves on its word.
                if (!source.is_open() && cut.length > 0 &&
                    hash_of(c_.journal.file(), c_.journal.save_offset(), cut.length) != save_hash_)
                    throw Failure{std::string(kFormatError),
                                  "\"" + c_.journal_path + "\": the saved data of member \"" + names_[i] +
                                      "\" is damaged; the archive and the journal are left as they are"};
            }
            put_line("removing: ", names_[i]);
            if (from.phase != Progress::Phase::Copying && cut.length > 0)
                move_down(i, cut, from);
            dir_.cut(*found);
        }

        if (source.is_open()) {
            put_line("  adding: ", f.argument);
            add(i, source, 0, f.identity.size, Outcome::Kind::FromFile);
        } else {
            c_.err << "bundlex: member \"" << names_[i] << "\" keeps its old data\n";
            add(i, c_.journal.file(), c_.journal.save_offset(), cut.length, Outcome::Kind::FromSaved);
        }
    }

    void done(Outcome::Kind kind, std::int64_t length)
    {
        // Nothing is written yet. Plain additions in a row share one flush, and after a stop they
        // are simply copied again, since they lie behind the recorded data.
        outcomes_.push_back({kind, length});
        pending_ = true;
    }

    // Makes every outcome so far last: the archive first, then the progress that names them.
    void make_durable()
    {
        if (!pending_)
            return;
        // In the other order, a crash could leave a journal that names data which never reached
        // the disk.
        archive_datasync();
        record(progress(outcomes_.size(), Progress::Phase::Start));
        pending_ = false;
    }

    void record(Progress p)
    {
        p.outcomes = outcomes_;
        p.save_hash = save_hash_;
        if (!c_.journal.record(std::move(p)) || !c_.journal.sync())
            throw Failure{std::string(kWriteError), reason(c_.journal_path)};
    }

    void archive_datasync()
    {
        if (!c_.archive.datasync())
            throw Failure{std::string(kWriteError), reason(c_.archive_path)};
    }

    void check(const CopyResult& result, std::int64_t wanted, const std::string& read_name,
               const std::string& write_name)
    {
        if (result.status == CopyResult::Status::ReadError)
            throw Failure{std::string(kReadError), reason(read_name)};
        if (result.status == CopyResult::Status::WriteError)
            throw Failure{std::string(kWriteError), reason(write_name)};
        // A negative wanted switches the length check off. Otherwise a source that has become
        // shorter is an error.
        if (wanted >= 0 && result.copied != wanted) {
            throw Failure{std::string(kReadError), "\"" + read_name + "\": ended early"};
        }
    }

    void copy(const PosixFile& from_file, std::int64_t from, const PosixFile& to_file, std::int64_t to,
              std::int64_t count, const std::string& from_name, const std::string& to_name)
    {
        release_lines();
        // Every copy ends in a flush; the blocks go out to disk while the next ones are read.
        check(copy_blocks(from_file, from, to_file, to, count, c_.buffer, c_.block, true), count, from_name,
              to_name);
    }

    // Moves [O + L, end of data) down to O, where O and L are the cut member's offset and length.
    void move_down(std::size_t i, const PakEntry& cut, const Progress& from)
    {
        const std::int64_t offset = cut.offset;
        const std::int64_t length = cut.length;
        const std::int64_t end = dir_.data_end();
        const std::string& archive = c_.archive_path;
        std::int64_t at = offset + length;

        if (from.phase == Progress::Phase::Moving) {
            at = resume_move(i, cut, from, end);
        } else {
            make_durable();
            save_hash_ = copy_hashed(c_.archive, offset, c_.journal.file(), c_.journal.save_offset(), length,
                                     archive, c_.journal_path);
            if (!c_.journal.sync())
                throw Failure{std::string(kWriteError), reason(c_.journal_path)};
            record(progress(i, Progress::Phase::Moving, at));
        }

        while (at < end) {
            const std::int64_t window = std::min(window_of(i, length), end - at);
            Progress p = progress(i, Progress::Phase::Moving, at, window);
            // A window that fits the buffer is read once: checksummed, recorded, then written
            // from the buffer.
            const bool buffered = window <= length && window <= static_cast<std::int64_t>(c_.block);
            if (window > length) {
                // The window writes over its own bytes: keep them in the scratch area first. The
                // bytes, their label and the record that names them go out with one flush of the
                // journal, and the archive is written from the same buffer only after it.
                p.scratch = true;
                p.source_hash = fill_scratch(i, at, window);
                record(std::move(p));
                release_lines();
                write_window(at - length, window);
                archive_datasync();
                at += window;
                continue;
            }
            if (buffered) {
                const auto n = static_cast<std::size_t>(window);
                if (c_.archive.read_at(c_.buffer, n, at) != window)
                    throw Failure{std::string(kReadError), reason(archive)};
                p.source_hash = checksum(c_.buffer, n);
            } else {
                p.source_hash = hash_of(c_.archive, at, window).value_or(0);
            }
            record(std::move(p));
            if (buffered) {
                release_lines();
                if (!c_.archive.write_at(c_.buffer, static_cast<std::size_t>(window), at - length))
                    throw Failure{std::string(kWriteError), reason(archive)};
                c_.archive.start_writeback(at - length, window);
            } else {
                copy(c_.archive, at, c_.archive, at - length, window, archive, archive);
            }
            archive_datasync();
            at += window;
        }
        record(progress(i, Progress::Phase::Copying));
    }

    // The windows the plan gives member `i`'s move, kept within the scratch area; a window no
    // longer than the member moves directly.
    std::int64_t window_of(std::size_t i, std::int64_t length) const
    {
        const std::int64_t planned = plan_.files[i].window;
        if (planned <= length || plan_.scratch_capacity <= length)
            return length;
        return std::min(planned, plan_.scratch_capacity);
    }

    // Where an interrupted move goes on. The latest readable progress names a window; its bytes
    // are looked for where it says they were, where they were going and in the scratch area,
    // before anything is written. Redoes what may be unfinished and returns where the move goes
    // on from.
    std::int64_t resume_move(std::size_t i, const PakEntry& cut, const Progress& from, std::int64_t end)
    {
        const std::int64_t length = cut.length;
        const std::int64_t w = from.window_length;
        std::int64_t at = from.window_from;
        if (at < cut.offset + length || w < 0 || at > end - w || (w > length) != from.scratch)
            throw JournalMismatch{"its move lies outside the archive's data"};
        const std::optional<ScratchLabel> label = scratch_window(i, cut, end);
        // A newer record may have been written and lost, and its window begun; unless the scratch
        // area still holds this record's window, which the next one would have taken first.
        bool next_may_have_begun = c_.journal.newer_record_lost();

        if (w > 0) {
            const bool in_scratch = from.scratch && label && label->from == at && label->length == w &&
                                    label->hash == from.source_hash;
            if (in_scratch) {
                next_may_have_begun = false;
                copy(c_.journal.file(), c_.journal.scratch_offset(), c_.archive, at - length, w,
                     c_.journal_path, c_.archive_path);
            } else if (hash_of(c_.archive, at, w) == from.source_hash) {
                copy(c_.archive, at, c_.archive, at - length, w, c_.archive_path, c_.archive_path);
            } else if (hash_of(c_.archive, at - length, w) != from.source_hash) {
                throw JournalMismatch{"the data it was moving is neither where it was nor where it went"};
            }
            archive_datasync();
            at += w;
        }
        if (label && label->from >= at) {
            // A window already kept in the scratch area: everything in front of it has moved, and
            // it may have begun writing over its own bytes.
            copy(c_.journal.file(), c_.journal.scratch_offset(), c_.archive, label->from - length,
                 label->length, c_.journal_path, c_.archive_path);
            archive_datasync();
            at = label->from + label->length;
        } else if (next_may_have_begun && at < end && std::min(window_of(i, length), end - at) > length) {
            // The next window writes over its own bytes, and nothing tells how far it got.
            throw Failure{std::string(kOpenError),
                          "\"" + c_.journal_path +
                              "\": its newest record is damaged and the step it named may have begun; "
                              "the archive and the journal are left as they are"};
        }
        return at;
    }

    // The scratch area's window, when it is one of member `i`'s move and holds its bytes whole.
    std::optional<ScratchLabel> scratch_window(std::size_t i, const PakEntry& cut, std::int64_t end)
    {
        const std::optional<ScratchLabel> label = c_.journal.scratch_label();
        if (!label || label->file != i || label->from < cut.offset + cut.length ||
            label->from > end - label->length || label->length <= cut.length ||
            hash_of(c_.journal.file(), c_.journal.scratch_offset(), label->length) != label->hash)
            return std::nullopt;
        return label;
    }

    // Copies like copy() and returns the checksum of the bytes copied.
    std::uint64_t copy_hashed(const PosixFile& from_file, std::int64_t from, const PosixFile& to_file,
                              std::int64_t to, std::int64_t count, const std::string& from_name,
                              const std::string& to_name)
    {
        release_lines();
        Checksum sum;
        for (std::int64_t done = 0; done < count;) {
            const auto n = static_cast<std::size_t>(std::min<std::int64_t>(count - done, c_.block));
            if (from_file.read_at(c_.buffer, n, from + done) != static_cast<std::int64_t>(n))
                throw Failure{std::string(kReadError), reason(from_name)};
            sum.update(c_.buffer, n);
            if (!to_file.write_at(c_.buffer, n, to + done))
                throw Failure{std::string(kWriteError), reason(to_name)};
            to_file.start_writeback(to + done, static_cast<std::int64_t>(n));
            done += static_cast<std::int64_t>(n);
        }
        return sum.value();
    }

    // Reads the window into the window buffer and writes it to the scratch area under its label,
    // none of it flushed: record() flushes it with the record that names the window. One flush is
    // enough because nothing of the window is written to the archive before that flush returns:
    // whatever part of the scratch bytes, the label and the record a power cut keeps, the window's
    // bytes are still where they were, and a label or a record is only followed when the bytes it
    // names check out (a record whose scratch area does not is redone from the archive).
    std::uint64_t fill_scratch(std::size_t i, std::int64_t at, std::int64_t count)
    {
        release_lines();
        if (window_capacity_ < count) {
            window_buffer_.reset(new unsigned char[static_cast<std::size_t>(count)]); // read into below
            window_capacity_ = count;
        }
        unsigned char* const bytes = window_buffer_.get();
        if (c_.archive.read_at(bytes, static_cast<std::size_t>(count), at) != count)
            throw Failure{std::string(kReadError), reason(c_.archive_path)};
        const std::uint64_t hash = checksum(bytes, static_cast<std::size_t>(count));
        const PosixFile& journal = c_.journal.file();
        for (std::int64_t done = 0; done < count;) {
            const std::int64_t n = std::min<std::int64_t>(count - done, static_cast<std::int64_t>(c_.block));
            const std::int64_t to = c_.journal.scratch_offset() + done;
            if (!journal.write_at(bytes + done, static_cast<std::size_t>(n), to))
                throw Failure{std::string(kWriteError), reason(c_.journal_path)};
            journal.start_writeback(to, n);
            done += n;
        }
        if (!c_.journal.label_scratch({i, at, count, hash}))
            throw Failure{std::string(kWriteError), reason(c_.journal_path)};
        return hash;
    }

    // Writes the window that fill_scratch() read to the archive at `to`, block by block.
    void write_window(std::int64_t to, std::int64_t count)
    {
        for (std::int64_t done = 0; done < count;) {
            const std::int64_t n = std::min<std::int64_t>(count - done, static_cast<std::int64_t>(c_.block));
            if (!c_.archive.write_at(window_buffer_.get() + done, static_cast<std::size_t>(n), to + done))
                throw Failure{std::string(kWriteError), reason(c_.archive_path)};
            c_.archive.start_writeback(to + done, n);
            done += n;
        }
    }

    // The checksum of `count` bytes of `file` at `at`; nothing when they cannot all be read.
    std::optional<std::uint64_t> hash_of(const PosixFile& file, std::int64_t at, std::int64_t count)
    {
        Checksum sum;
        for (std::int64_t done = 0; done < count;) {
            const auto n = static_cast<std::size_t>(std::min<std::int64_t>(count - done, c_.block));
            if (file.read_at(c_.buffer, n, at + done) != static_cast<std::int64_t>(n))
                return std::nullopt;
            sum.update(c_.buffer, n);
            done += static_cast<std::int64_t>(n);
        }
        return sum.value();
    }

    void add(std::size_t i, const PosixFile& source, std::int64_t from, std::int64_t length,
             Outcome::Kind kind)
    {
        const std::int64_t start = dir_.data_end();
        // Checked in 64 bits before the copy, as the entry stores 32-bit values.
        if (start + length > kMaxOffset)
            throw Failure{std::string(kTooLargeError), "\"" + c_.archive_path + "\": would pass 2 GiB"};
        const std::string& name = kind == Outcome::Kind::FromFile ? plan_.files[i].argument : c_.journal_path;
        copy(source, from, c_.archive, start, length, name, c_.archive_path);
        // The directory sets the offset itself from its end of data, which must still be start.
        dir_.add(names_[i], length);
        done(kind, length);
    }

    // The directory behind the data, the file cut right behind it, and the header last.
    void finish()
    {
        const std::int64_t data_end = dir_.data_end();
        const bool to_record = c_.journal.progress().file < plan_.files.size();

        const std::int64_t dir_offset = data_end;
        const std::int64_t dir_length = static_cast<std::int64_t>(dir_.entries().size() * kEntrySize);
        if (dir_offset + dir_length > kMaxOffset)
            throw Failure{std::string(kTooLargeError), "\"" + c_.archive_path + "\": would pass 2 GiB"};

        std::array<unsigned char, kHeaderSize> head{};
        encode_header({static_cast<std::int32_t>(dir_offset), static_cast<std::int32_t>(dir_length)},
                      head.data());
        if (resumed_at_finish_)
            check_finishing(head, dir_offset);
        release_lines();

        std::array<unsigned char, kEntrySize * 128> chunk{};
        std::size_t filled = 0;
        std::int64_t at = dir_offset;
        const auto flush = [&] {
            if (!c_.archive.write_at(chunk.data(), filled, at))
                throw Failure{std::string(kWriteError), reason(c_.archive_path)};
            at += static_cast<std::int64_t>(filled);
            filled = 0;
        };
        for (const PakEntry& entry : dir_.entries()) {
            encode_entry(entry, chunk.data() + filled);
            filled += kEntrySize;
            if (filled == chunk.size())
                flush();
        }
        if (filled > 0)
            flush();
        if (!c_.archive.truncate(dir_offset + dir_length) || !c_.archive.sync())
            throw Failure{std::string(kWriteError), reason(c_.archive_path)};

        if (to_record) {
            // "Finishing", with the checksum of the data's last bytes: what the header about to be
            // written relies on, for the run that finishes a stopped update to look for. The
            // flush above made the data lasting together with the directory, so that the data
            // needs no flush of its own before this record. Until the record lasts, the journal
            // names the last file as not yet (or not wholly) added, and the header is still zero:
            // a stop there makes the next run add that file again over the same bytes and write
            // the same directory, and only data behind the data's end was written meanwhile.
            const std::int64_t tail = std::min<std::int64_t>(kFinishingEvidence, data_end - kHeaderSize);
            Progress p = progress(plan_.files.size(), Progress::Phase::Start, data_end - tail, tail);
            p.source_hash = hash_of(c_.archive, data_end - tail, tail).value_or(0);
            record(std::move(p));
            pending_ = false;
        }

        if (!c_.archive.write_at(head.data(), head.size(), 0) || !c_.archive.sync())
            throw Failure{std::string(kWriteError), reason(c_.archive_path)};
    }

    // An update stopped while it wrote its directory and header: the header is still zero, or as
    // much of the new one as the stop let through, or the new one whole behind the new directory.
    // Anything else is an archive that was put back or replaced since.
    void check_finishing(const std::array<unsigned char, kHeaderSize>& head, std::int64_t dir_offset)
    {
        std::array<unsigned char, kHeaderSize> now{};
        if (c_.archive.read_at(now.data(), now.size(), 0) != std::int64_t{kHeaderSize})
            throw JournalMismatch{"the archive is shorter than a header"};
        std::size_t written = 0;
        while (written < now.size() && now[written] == head[written])
            ++written;
        if (std::any_of(now.begin() + static_cast<std::ptrdiff_t>(written), now.end(),
                        [](unsigned char b) { return b != 0; }))
            throw JournalMismatch{"the archive has a header the update never wrote"};
        const Progress& finishing = c_.journal.progress();
        if (finishing.window_length > 0 &&
            hash_of(c_.archive, finishing.window_from, finishing.window_length) != finishing.source_hash)
            throw JournalMismatch{"the data's last bytes are not those the update wrote"};
        if (written < now.size())
            return;
        std::array<unsigned char, kEntrySize> entry{};
        std::array<unsigned char, kEntrySize> expected{};
        std::int64_t at = dir_offset;
        for (const PakEntry& e : dir_.entries()) {
            encode_entry(e, expected.data());
            if (c_.archive.read_at(entry.data(), entry.size(), at) != std::int64_t{kEntrySize} ||
                entry != expected)
                throw JournalMismatch{"the archive's directory is not the one the update wrote"};
            at += std::int64_t{kEntrySize};
        }
    }

    static constexpr std::int64_t kFinishingEvidence = 64 << 10;

    const StepsContext& c_;
    const JournalPlan& plan_;
    PakDirectory dir_;
    std::vector<std::string> names_;
    std::vector<Outcome> outcomes_;
    bool pending_ = false;
    bool resumed_at_finish_ = false;
    bool writing_ = false;
    std::string held_lines_;
    std::uint64_t save_hash_ = 0; // of the member being replaced, in the save area
    std::unique_ptr<unsigned char[]> window_buffer_; // a window on its way through the scratch area
    std::int64_t window_capacity_ = 0;
};

} // namespace

// Failures leave as exceptions; with the same journal a later call takes up where this one ended.
void carry_out(const StepsContext& context)
{
    Steps(context).run();
}

// Gives 0 when no window would need scratch, by the same conditions as in move_down(), so the two
// must change together. With a direct minimum of 4096 and a window of 8192, cutting 1000 bytes in
// front of 3000 gives 3000, and in front of 29000 gives 8192.
std::int64_t scratch_capacity(std::int64_t cut_length, std::int64_t move_length, const MoveTuning& tuning)
{
    if (cut_length <= 0 || move_length <= cut_length || cut_length >= tuning.direct_window_min ||
        tuning.scratch_window <= cut_length)
        return 0;
    return std::min(tuning.scratch_window, move_length);
}

} // namespace bundlex
