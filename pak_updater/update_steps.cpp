/*
 * Carries out a planned archive update so that a run that was stopped can be taken up again from
 * its journal. For each file a matching member is cut out by moving the data behind it down, and
 * the new data goes to the end; the directory is kept in memory until all files are done and is
 * then written, followed by the header. The journal names a file as done only after the archive's
 * data has been flushed. On a restart the recorded outcomes rebuild the directory, and the file
 * that was under way continues in its recorded phase.
 */
#include "update_steps.h"

#include "pak_directory.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <ostream>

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
        // A copy, since the journal's own progress changes as soon as the next step is recorded.
        const Progress at = c_.journal.progress();
        outcomes_ = at.outcomes;
        for (std::size_t i = 0; i < at.file; ++i)
            replay(i);
        // Just the file at.file can be half done. With four files and at.file 2, files 0 and 1 are
        // replayed, 2 is resumed and 3 starts afresh; with at.file 4 there is nothing left but
        // finish().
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

    void put_line(std::string_view head, std::string_view tail)
    {
        c_.lines << head << tail << '\n';
        // Flushed at once, so the line is out before the long move or copy that follows it.
        c_.lines.flush();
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
        // Opened before the archive is touched: in the Start phase a file that cannot be had
        // leaves the old member whole.
        PosixFile source = open_source(i);
        const std::optional<std::size_t> found = dir_.find_last(names_[i]);
        if (from.phase == Progress::Phase::Start && !source.is_open()) {
            warn("\"" + f.argument + "\" passed over");
            done(Outcome::Kind::PassedOver, 0);
            return;
        }
        // Moving and Copying are recorded by move_down() alone, which needs a member to cut.
        // Without one, journal and archive do not belong together.
        if (from.phase != Progress::Phase::Start && !found)
            throw Failure{std::string(kFormatError), "\"" + c_.journal_path + "\": does not fit the archive"};

        PakEntry cut{};
        if (found) {
            put_line("removing: ", names_[i]);
            cut = dir_.entries()[*found];
            // In the Copying phase the data has already been moved, and moving it again would
            // destroy it; then the member only leaves the directory. move_down() needs the uncut
            // directory for the old end of data, so cut() comes after it.
            if (from.phase != Progress::Phase::Copying && cut.length > 0)
                move_down(i, cut, from);
            dir_.cut(*found);
        }

        if (source.is_open()) {
            put_line("  adding: ", f.argument);
            add(i, source, 0, f.identity.size, Outcome::Kind::FromFile);
        } else {
            c_.err << "bundlex: member \"" << names_[i] << "\" keeps its old data\n";
            // The old member may be overwritten by now, so its copy in the journal is put back at
            // the end under the same name.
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
        // The record is on disk when this returns; the callers rely on that before they overwrite
        // anything.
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
        const std::string journal = c_.journal_path;
        std::int64_t at = offset + length;

        if (from.phase == Progress::Phase::Moving) {
            // A window recorded before the stop: redo it from where its bytes are whole.
            at = from.window_from;
            // A length of 0 comes from the record made before the first window, when nothing had
            // been moved. A window without scratch is no longer than the gap, so its source bytes
            // are still whole and can be copied again.
            if (from.window_length > 0) {
                if (!from.scratch) {
                    copy(c_.archive, at, c_.archive, at - length, from.window_length, archive, archive);
                } else if (scratch_hash(from.window_length) == from.scratch_hash) {
                    copy(c_.journal.file(), c_.journal.scratch_offset(), c_.archive, at - length,
                         from.window_length, journal, archive);
                }
                // A scratch area that no longer holds the window was reused by the next one, which
                // only starts once this window is on disk.
                archive_datasync();
                at += from.window_length;
            }
        } else {
            // The Moving record below carries the earlier outcomes with it, so their data has to
            // be on disk first.
            make_durable();
            // The old data is saved and synced before the first byte of it is overwritten, in case
            // the new file cannot be opened after a restart.
            copy(c_.archive, offset, c_.journal.file(), c_.journal.save_offset(), length, archive, journal);
            if (!c_.journal.sync())
                throw Failure{std::string(kWriteError), reason(journal)};
            record(progress(i, Progress::Phase::Moving, at));
        }

        while (at < end) {
            // The scratch area is only as large as the journal made it, whatever this run's
            // tuning says.
            const std::int64_t scratch = std::min(c_.tuning.scratch_window, plan_.scratch_capacity);
            std::int64_t window = length;
            // A small gap would mean a flush for every few bytes. With a gap of 1000 and a scratch
            // window of 8192, 29000 bytes take 4 windows instead of 29. A last window no longer
            // than the gap goes without scratch.
            if (length < c_.tuning.direct_window_min && scratch > length)
                window = scratch;
            window = std::min(window, end - at);
            Progress p = progress(i, Progress::Phase::Moving, at, window);
            if (window > length) {
                // The window writes over its own bytes: keep them in the scratch area first.
                p.scratch = true;
                p.scratch_hash = fill_scratch(at, window);
            }
            // Recorded before the copy, so a stop in the middle of it leads back to this window.
            record(std::move(p));
            copy(c_.archive, at, c_.archive, at - length, window, archive, archive);
            // The next record gives up the chance to redo this window, so it must be on disk by
            // then.
            archive_datasync();
            at += window;
        }
        // The new data will overwrite the bytes that were last moved from, so from here on a
        // restart must not move again.
        record(progress(i, Progress::Phase::Copying));
    }

    std::uint64_t fill_scratch(std::int64_t at, std::int64_t count)
    {
        Checksum sum;
        for (std::int64_t done = 0; done < count;) {
            const auto n = static_cast<std::size_t>(std::min<std::int64_t>(count - done, c_.block));
            if (c_.archive.read_at(c_.buffer, n, at + done) != static_cast<std::int64_t>(n))
                throw Failure{std::string(kReadError), reason(c_.archive_path)};
            sum.update(c_.buffer, n);
            if (!c_.journal.file().write_at(c_.buffer, n, c_.journal.scratch_offset() + done))
                throw Failure{std::string(kWriteError), reason(c_.journal_path)};
            c_.journal.file().start_writeback(c_.journal.scratch_offset() + done,
                                              static_cast<std::int64_t>(n));
            done += static_cast<std::int64_t>(n);
        }
        // The scratch bytes must be on disk before the caller records their checksum and
        // overwrites the window.
        if (!c_.journal.sync())
            throw Failure{std::string(kWriteError), reason(c_.journal_path)};
        return sum.value();
    }

    std::uint64_t scratch_hash(std::int64_t count)
    {
        Checksum sum;
        for (std::int64_t done = 0; done < count;) {
            const auto n = static_cast<std::size_t>(std::min<std::int64_t>(count - done, c_.block));
            // A short read gives no error here but the inverted sum so far, which move_down() then
            // compares like a normal result.
            if (c_.journal.file().read_at(c_.buffer, n, c_.journal.scratch_offset() + done) !=
                static_cast<std::int64_t>(n))
                return ~sum.value();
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
        // The journal has to name all files before the directory is written; after a stop from
        // here on, a run replays them and repeats only this method.
        if (c_.journal.progress().file < plan_.files.size())
            pending_ = true;
        make_durable();

        const std::int64_t dir_offset = dir_.data_end();
        const std::int64_t dir_length = static_cast<std::int64_t>(dir_.entries().size() * kEntrySize);
        if (dir_offset + dir_length > kMaxOffset)
            throw Failure{std::string(kTooLargeError), "\"" + c_.archive_path + "\": would pass 2 GiB"};

        // Holds 128 entries at a time, so 130 entries take one full write and one of two entries.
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
        // The directory is on disk and the file has its final length before the header points to
        // it.
        if (!c_.archive.truncate(dir_offset + dir_length) || !c_.archive.sync())
            throw Failure{std::string(kWriteError), reason(c_.archive_path)};

        std::array<unsigned char, kHeaderSize> head{};
        encode_header({static_cast<std::int32_t>(dir_offset), static_cast<std::int32_t>(dir_length)},
                      head.data());
        if (!c_.archive.write_at(head.data(), head.size(), 0) || !c_.archive.sync())
            throw Failure{std::string(kWriteError), reason(c_.archive_path)};
    }

    // Context and plan are held by reference and must outlive this object.
    const StepsContext& c_;
    const JournalPlan& plan_;
    PakDirectory dir_;
    std::vector<std::string> names_;
    // One outcome for each finished file, in order, so its size is the index of the next file.
    std::vector<Outcome> outcomes_;
    bool pending_ = false;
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
