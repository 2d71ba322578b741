#include "updater.h"

#include "journal.h"
#include "pak_directory.h"
#include "pak_format.h"
#include "posix_file.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <ostream>
#include <string_view>
#include <unordered_set>

namespace bundlex {
namespace {

constexpr std::string_view kBanner = "Bundlex - adds files to Quake PAK archives";
constexpr std::string_view kUsage = "Usage : Bundlex <pakfile> <file> [<file>...]";
constexpr std::string_view kPathError = "file path must be relative and without '..'";

void put_line(std::ostream& out, std::string_view head, std::string_view tail = {})
{
    out << head << tail << '\n';
    out.flush();
}

std::string in_quotes(const std::string& name)
{
    return "\"" + name + "\"";
}

std::string current_directory()
{
    std::error_code ec;
    std::string dir = std::filesystem::current_path(ec).string();
    return ec ? std::string() : dir;
}

class Update {
public:
    Update(const std::string& archive, const std::vector<std::string>& files, std::ostream& out,
           std::ostream& err, const UpdateOptions& options)
        : archive_path_(archive), files_(files), out_(out), err_(err), options_(options),
          block_(std::max<std::size_t>(options.block_size, 1)),
          journal_path_(Journal::path_for(archive_path_)),
          working_directory_(options.working_directory.empty() ? current_directory()
                                                               : options.working_directory)
    {
    }

    // True when every file argument went in.
    bool run()
    {
        put_line(out_, "Updating: ", archive_path_);
        std::string why;
        archive_ = PosixFile::open_locked(archive_path_, PosixFile::Access::ReadWriteExclusive, why);
        if (!archive_.is_open())
            throw Failure{std::string(kOpenError), in_quotes(archive_path_) + ": " + why};
        archive_.set_faults(options_.faults);
        buffer_ = std::make_unique<unsigned char[]>(block_);

        // A journal being written when a run was killed is of no use; the lock on the archive
        // says that no other run is writing it now.
        ::unlink(Journal::temporary_path_for(archive_path_).c_str());
        if (name_exists(journal_path_) && recover())
            return added_all_;

        read_directory();
        make_member_names();
        check_replaced_members();
        JournalPlan plan = make_plan();
        begin(std::move(plan));
        carry_out(context(out_));
        note_outcomes();
        remove_journal();
        return added_all_;
    }

private:
    void note_outcomes()
    {
        for (const Outcome& o : journal_->progress().outcomes)
            added_all_ = added_all_ && o.kind == Outcome::Kind::FromFile;
    }

    // A file argument as this run opens it: relative ones from the working directory.
    std::string source_path(const std::string& argument) const
    {
        return working_directory_.empty() || argument.empty() || argument.starts_with('/')
                   ? argument
                   : working_directory_ + "/" + argument;
    }

    StepsContext context(std::ostream& lines)
    {
        return {archive_, archive_path_, *journal_, journal_path_, lines, err_, buffer_.get(), block_};
    }

    [[noreturn]] void fail_with_errno(std::string_view message, const std::string& name)
    {
        throw Failure{std::string(message), in_quotes(name) + ": " + std::strerror(errno)};
    }

    void note(const std::string& text)
    {
        err_ << "bundlex: " << in_quotes(archive_path_) << ": " << text << '\n';
        err_.flush();
    }

    void remove_journal()
    {
        std::string why;
        if (!journal_->remove(why))
            throw Failure{std::string(kWriteError), in_quotes(journal_path_) + ": " + why};
        journal_.reset();
    }

    // Reads and checks the header and the directory before anything is written, so that a
    // damaged archive is refused unchanged.
    void read_directory()
    {
        if (archive_.read_at(header_.data(), header_.size(), 0) != std::int64_t{kHeaderSize})
            throw Failure{std::string(kNotPackError), in_quotes(archive_path_) + ": shorter than a header"};
        const std::optional<PakHeader> header = decode_header(header_.data());
        if (!header)
            throw Failure{std::string(kNotPackError),
                          in_quotes(archive_path_) + ": does not begin with PACK"};

        const std::int64_t file_size = archive_.size();
        const std::int64_t dir_offset = header->dir_offset;
        const std::int64_t dir_length = header->dir_length;
        if (file_size < 0 || dir_offset < 0 || dir_length < 0 || dir_offset + dir_length > file_size ||
            (dir_length > 0 && dir_offset < std::int64_t{kHeaderSize}))
            throw Failure{std::string(kFormatError), in_quotes(archive_path_) + ": directory out of place"};

        // A remainder of less than one entry is dropped.
        const auto count = static_cast<std::size_t>(dir_length) / kEntrySize;
        std::vector<PakEntry> entries;
        entries.reserve(count + files_.size());
        std::array<unsigned char, kEntrySize * 128> chunk{};
        for (std::size_t done = 0; done < count;) {
            const std::size_t n = std::min(count - done, chunk.size() / kEntrySize);
            const std::int64_t bytes = static_cast<std::int64_t>(n * kEntrySize);
            if (archive_.read_at(chunk.data(), n * kEntrySize,
                                 dir_offset + static_cast<std::int64_t>(done * kEntrySize)) != bytes)
                throw Failure{std::string(kFormatError), in_quotes(archive_path_) + ": directory cut short"};
            for (std::size_t i = 0; i < n; ++i) {
                const PakEntry entry = decode_entry(chunk.data() + i * kEntrySize);
                if (entry.offset < std::int64_t{kHeaderSize} || entry.length < 0 ||
                    std::int64_t{entry.offset} + entry.length > file_size)
                    throw Failure{std::string(kFormatError),
                                  in_quotes(archive_path_) + ": a member lies outside the file"};
                entries.push_back(entry);
            }
            done += n;
        }
        archive_size_ = file_size;
        dir_ = PakDirectory(std::move(entries));
    }

    // Every member name is checked before the first write, so that a refused name leaves the
    // archive as it was.
    void make_member_names()
    {
        names_.reserve(files_.size());
        for (const std::string& file : files_) {
            std::string name = member_name(file);
            if (name.size() > kMaxNameLength)
                throw Failure{std::string(kNameError),
                              in_quotes(file) + ": " + std::to_string(name.size()) + " characters"};
            if (leaves_the_folder(name))
                throw Failure{std::string(kPathError) + " (" + file + ")",
                              in_quotes(file) + ": no game finds a member named " + in_quotes(name)};
            names_.push_back(std::move(name));
        }
    }

    // Cutting a member out moves everything behind it down. That is only sound when no other
    // entry shares its bytes or points into them; otherwise the other entry would lose its data
    // or end up pointing in front of it. Such an archive is refused before the first write.
    void check_replaced_members() const
    {
        const std::vector<PakEntry>& entries = dir_.entries();
        std::unordered_set<std::string_view> seen;
        for (const std::string& name : names_) {
            if (!seen.insert(name).second)
                continue; // a name given again replaces the member added for it just before
            const std::optional<std::size_t> found = dir_.find_last(name);
            if (!found || entries[*found].length == 0)
                continue; // nothing to cut out
            const PakEntry& cut = entries[*found];
            const std::int64_t begin = cut.offset;
            const std::int64_t end = begin + cut.length;
            for (std::size_t j = 0; j < entries.size(); ++j) {
                if (j == *found)
                    continue;
                const PakEntry& other = entries[j];
                const bool shares = other.length > 0 && other.offset < end &&
                                    begin < std::int64_t{other.offset} + other.length;
                const bool points_inside = begin < other.offset && other.offset < end;
                if (shares || points_inside)
                    throw Failure{std::string(kFormatError), in_quotes(archive_path_) + ": member " +
                                                                 in_quotes(name) +
                                                                 " shares its data with another"};
            }
        }
    }

    // Opens every file argument once to learn its identity and size, and plays the update through
    // on the directory alone: the archive's final size, what the journal must hold, and whether
    // the archive would pass the format's 2 GiB, all known before the first write.
    JournalPlan make_plan()
    {
        JournalPlan plan;
        plan.archive = archive_.identity().value_or(FileIdentity{});
        plan.header = header_;
        plan.working_directory = working_directory_;
        plan.entries = dir_.entries();

        PakDirectory dir = dir_;
        for (std::size_t i = 0; i < files_.size(); ++i) {
            JournalFile f{files_[i], false, {}};
            std::string why;
            const PosixFile file =
                PosixFile::open_locked(source_path(files_[i]), PosixFile::Access::ReadShared, why);
            if (file.is_open()) {
                f.identity = file.identity().value_or(FileIdentity{});
                if (f.identity.same_file(plan.archive))
                    why = "it is the archive itself";
                else
                    f.usable = true;
            }
            if (!f.usable) {
                err_ << "warning: can't open " << in_quotes(files_[i]) << " (" << why << "), passed over\n";
                err_.flush();
                plan.files.push_back(std::move(f));
                continue;
            }
            if (const std::optional<std::size_t> found = dir.find_last(names_[i])) {
                const PakEntry cut = dir.entries()[*found];
                const std::int64_t behind = dir.data_end() - cut.offset - cut.length;
                const std::int64_t scratch = scratch_capacity(cut.length, behind, options_.tuning);
                f.window = scratch > 0 ? scratch : cut.length;
                plan.save_capacity = std::max<std::int64_t>(plan.save_capacity, cut.length);
                plan.scratch_capacity = std::max(plan.scratch_capacity, scratch);
                dir.cut(*found);
            }
            if (dir.data_end() + f.identity.size > kMaxOffset)
                throw Failure{std::string(kTooLargeError), in_quotes(files_[i]) + ": does not fit"};
            dir.add(names_[i], f.identity.size);
            plan.files.push_back(std::move(f));
        }
        plan.final_size = dir.final_size();
        if (plan.final_size > kMaxOffset)
            throw Failure{std::string(kTooLargeError), in_quotes(archive_path_) + ": would pass 2 GiB"};
        return plan;
    }

    // The journal first, then the space the archive grows by, then the header is zeroed, so that
    // an interrupted run is never taken for a complete archive.
    void begin(JournalPlan plan)
    {
        std::string why;
        const std::int64_t final_size = plan.final_size;
        bool not_made = false;
        const std::string temporary = Journal::temporary_path_for(archive_path_);
        journal_ = Journal::create(journal_path_, temporary, std::move(plan), options_.faults, why, not_made);
        if (!journal_ && not_made)
            throw Failure{std::string(kJournalError), in_quotes(temporary) + ": " + why};
        if (!journal_)
            throw Failure{std::string(kWriteError), in_quotes(journal_path_) + ": " + why};
        if (!reserve(final_size)) {
            const int error = errno;
            archive_.truncate(archive_size_);
            archive_.sync();
            remove_journal();
            errno = error;
            fail_with_errno(kWriteError, archive_path_);
        }
        const std::array<unsigned char, kHeaderSize> zeros{};
        if (!archive_.write_at(zeros.data(), zeros.size(), 0) || !archive_.sync())
            fail_with_errno(kWriteError, archive_path_);
    }

    bool reserve(std::int64_t final_size)
    {
        const std::int64_t size = archive_.size();
        return size >= final_size || archive_.reserve(size, final_size - size);
    }

    // Finishes or undoes the update that left the journal. Returns true when this run's command is
    // the journal's, which is then complete.
    bool recover()
    {
        std::string why;
        const std::optional<PosixFile::Ownership> owner = archive_.ownership();
        if (!owner)
            fail_with_errno(kOpenError, archive_path_);
        journal_ = Journal::open(journal_path_, owner->owner, why);
        if (!journal_)
            throw Failure{std::string(kOpenError), in_quotes(journal_path_) + ": not followed, " + why +
                                                       "; it and the archive are left as they are"};
        const JournalPlan& plan = journal_->plan();
        const std::optional<FileIdentity> archive = archive_.identity();
        if (!archive || !archive->same_file(plan.archive))
            throw Failure{std::string(kOpenError), in_quotes(journal_path_) +
                                                       ": belongs to another file; remove it if the "
                                                       "archive is whole"};

        std::vector<std::string> planned;
        for (const JournalFile& f : plan.files)
            planned.push_back(f.argument);
        const bool same = planned == files_ && plan.working_directory == working_directory_;

        std::array<unsigned char, kHeaderSize> head{};
        const bool whole_header = archive_.read_at(head.data(), head.size(), 0) == std::int64_t{kHeaderSize};
        // Only the program writes the header while the journal exists: 12 zero bytes at the
        // start and the new header at the end. A header that reads as a PACK header, unless the
        // update was at its end, is one that nothing of the update has touched.
        const Progress& at = journal_->progress();
        const bool finishing = at.file == plan.files.size();
        const bool untouched = at.file == 0 && at.phase == Progress::Phase::Start;

        if (whole_header && decode_header(head.data()) && !finishing) {
            if (untouched && head == plan.header) {
                // Stopped before the first change: only the reserved space is to be given back.
                if (archive_.size() > plan.archive.size &&
                    (!archive_.truncate(plan.archive.size) || !archive_.sync()))
                    fail_with_errno(kWriteError, archive_path_);
                note("the interrupted update had not begun; the archive is as it was");
                remove_journal();
            } else {
                set_journal_aside("the archive has a whole header");
            }
            return false;
        }
        // Otherwise the header is zero, or cut short by the stop while it was written: the update
        // is under way. What the journal relies on is checked against the archive before the
        // first write; the space reserved for it is given back when the check fails.
        const std::int64_t size = archive_.size();
        if (size < 0 || !reserve(plan.final_size))
            fail_with_errno(kWriteError, archive_path_);
        std::ostream nowhere(nullptr);
        try {
            carry_out(context(same ? out_ : nowhere));
        } catch (const JournalMismatch& mismatch) {
            if (archive_.size() != size && (!archive_.truncate(size) || !archive_.sync()))
                fail_with_errno(kWriteError, archive_path_);
            set_journal_aside(mismatch.reason);
            return false;
        }
        if (same)
            note_outcomes();
        remove_journal();
        note(same ? "finished the update that was interrupted"
                  : "finished the update that was interrupted, before this one");
        return same;
    }

    // A journal that does not fit the archive is kept under another name, and nothing of it is
    // done: the archive is left as it is.
    void set_journal_aside(const std::string& why_not)
    {
        std::string why;
        const std::string name = journal_->set_aside(why);
        if (name.empty())
            throw Failure{std::string(kOpenError), in_quotes(journal_path_) +
                                                       ": does not describe the archive as it is now, and "
                                                       "cannot be set aside: " +
                                                       why};
        journal_.reset();
        note("set " + in_quotes(journal_path_) + " aside as " + in_quotes(name) +
             ": it does not describe the archive as it is now (" + why_not + "); nothing of it was done");
    }

    std::string archive_path_;
    std::vector<std::string> files_;
    std::vector<std::string> names_;
    std::ostream& out_;
    std::ostream& err_;
    const UpdateOptions& options_;
    std::size_t block_;
    std::string journal_path_;
    std::string working_directory_;
    PosixFile archive_;
    std::array<unsigned char, kHeaderSize> header_{};
    std::int64_t archive_size_ = 0;
    PakDirectory dir_;
    std::optional<Journal> journal_;
    std::unique_ptr<unsigned char[]> buffer_;
    bool added_all_ = true;
};

} // namespace

int run_bundlex(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                const UpdateOptions& options)
{
    if (args.size() == 1 && args[0] == "--version") {
        put_line(out, "bundlex " BUNDLEX_VERSION);
        return 0;
    }
    if (args.size() < 2) {
        put_line(out, kBanner);
        put_line(out, kUsage);
        return 2;
    }
    return run_update(args.front(), std::vector<std::string>(args.begin() + 1, args.end()), out, err,
                      options);
}

int run_update(const std::string& archive, const std::vector<std::string>& files, std::ostream& out,
               std::ostream& err, const UpdateOptions& options, Failure* failed)
{
    try {
        if (Update(archive, files, out, err, options).run())
            return 0;
        err << "bundlex: some files were not added\n";
        err.flush();
        return kSomeFilesNotAdded;
    } catch (const Failure& failure) {
        if (failed != nullptr)
            *failed = failure;
        out << "  ERROR: " << failure.message << ".\n";
        out.flush();
        if (!failure.reason.empty())
            err << "bundlex: " << failure.reason << '\n';
    } catch (const std::bad_alloc&) {
        if (failed != nullptr)
            *failed = Failure{"not enough memory", {}};
        out << "  ERROR: not enough memory.\n";
        out.flush();
    }
    err.flush();
    return 1;
}

} // namespace bundlex
