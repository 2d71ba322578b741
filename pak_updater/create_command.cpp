/*
 * Builds a new archive in a single pass: member data first, then the directory, then the header at
 * offset 0, all into a temporary file that commit() puts in place. run() does its refusals first
 * (names, target folder, existing archive) and opens the sources before it creates the temporary
 * file. Sources that can't be opened are warned about and remembered in partly_, which changes the
 * final exit code, whereas fail() ends the run at once.
 */
#include "create_command.h"

#include "file_arguments.h"
#include "file_output.h"
#include "journal.h"
#include "pak_directory.h"
#include "pak_format.h"
#include "posix_file.h"
#include "update_steps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <ostream>

namespace bundlex {
namespace {

constexpr std::size_t kCopyBlock = std::size_t{1} << 20;

std::string in_quotes(const std::string& text)
{
    return "\"" + text + "\"";
}

// A file to be added, held open from open_sources until the run ends, so the data copied comes
// from the file that was checked there. argument is the path for messages, name the member name
// for the directory.
struct Source {
    std::string argument;
    std::string name;
    PosixFile file;
};

// Examples: "x.pak" gives ".", "/x.pak" gives "/", "out/x.pak" gives "out".
std::string folder_of(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Empty when the path ends in a slash, which run() refuses as not a file name.
std::string base_of(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

class Creation {
public:
    Creation(const VerbArguments& arguments, std::ostream& out, std::ostream& err)
        : arguments_(arguments), archive_(arguments.operands.front()), out_(out), err_(err)
    {
    }

    int run()
    {
        out_ << "Creating: " << archive_ << '\n';
        out_.flush();
        const std::vector<std::string> given(arguments_.operands.begin() + 1, arguments_.operands.end());
        FileArguments files = expand_file_arguments(given);
        for (const PassedOver& p : files.passed_over)
            passed_over(p.path, p.reason);

        // Every name is checked before anything is written.
        std::vector<std::string> names;
        // names stays parallel to files.files, index by index; open_sources depends on that, so a
        // name that fails must end the run and not just be skipped.
        for (const std::string& file : files.files) {
            std::string name = member_name(file);
            if (name.size() > kMaxNameLength)
                return fail(std::string(kNameError),
                            in_quotes(file) + ": " + std::to_string(name.size()) + " characters");
            if (leaves_the_folder(name))
                return fail("file path must be relative and without '..' (" + file + ")",
                            in_quotes(file) + ": no game finds a member named " + in_quotes(name));
            names.push_back(std::move(name));
        }

        const std::string base = base_of(archive_);
        // The existence check, the stale file cleanup and the temporary file all work through this
        // one descriptor, so they mean the same folder even if its path changes meanwhile.
        ScopedFd folder(::open(folder_of(archive_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (base.empty() || !folder.is_open())
            return fail(std::string(kOpenError),
                        in_quotes(archive_) + ": " +
                            (base.empty() ? "not a file name" : std::strerror(errno)));

        // An existing archive is replaced only with --force, and never under a running update.
        PosixFile existing;
        struct stat st {};
        if (::fstatat(folder.get(), base.c_str(), &st, 0) == 0) {
            if (!arguments_.force)
                return fail("archive exists", in_quotes(archive_) + ": --force replaces it");
            std::string why;
            // existing lives to the end of run(), so the archive stays open, and held against
            // other users of open_locked, until the replacement is finished. The journal is looked
            // for once it is held.
            existing = PosixFile::open_locked(archive_, PosixFile::Access::ReadWriteExclusive, why);
            if (!existing.is_open())
                return fail(std::string(kOpenError), in_quotes(archive_) + ": " + why);
            if (name_exists(Journal::path_for(archive_)))
                return fail(std::string(kOpenError), in_quotes(archive_) +
                                                         ": an interrupted update's journal lies beside it; "
                                                         "run bundlex on it first");
        }
        // Without an archive to replace this is empty, and open_sources skips its comparison.
        const std::optional<FileIdentity> replaced = existing.is_open() ? existing.identity() : std::nullopt;

        std::vector<Source> sources = open_sources(files.files, names, replaced);

        remove_stale_temporaries(folder.get(), base);
        TemporaryFile output(folder.get(), base);
        if (!output.is_open())
            return fail(std::string(kWriteError), in_quotes(archive_) + ": " + std::strerror(errno));

        PakDirectory dir;
        const auto buffer = std::make_unique<unsigned char[]>(kCopyBlock);
        // Members lie back to back: dir.data_end() is where the next one starts, and dir.add moves
        // it on by the bytes copied.
        for (Source& s : sources) {
            const std::int64_t start = dir.data_end();
            // A file that grew since it was opened is taken as far as the archive has room.
            const RangeCopy copy = copy_range(s.file.descriptor(), 0, output.fd(), start,
                                              kMaxOffset - start + 1, buffer.get(), kCopyBlock);
            if (!copy.ok)
                return fail(std::string(copy.read_failed ? kReadError : kWriteError),
                            in_quotes(copy.read_failed ? s.argument : archive_) + ": " +
                                std::strerror(errno));
            // The copy was allowed one byte more than there is room for, so that an overrun shows.
            // With start at kMaxOffset - 10 the limit is 11: 10 bytes end at kMaxOffset and fit,
            // 11 end past it and fail.
            const std::int64_t copied = copy.copied;
            if (start + copied > kMaxOffset)
                return fail(std::string(kTooLargeError), in_quotes(archive_) + ": would pass 2 GiB");
            out_ << "  adding: " << s.argument << '\n';
            // The length recorded is what was copied, not a size read earlier, so the directory
            // agrees with the data even if the file changed.
            dir.add(s.name, copied);
        }
        out_.flush();

        const std::int64_t dir_offset = dir.data_end();
        const std::int64_t dir_length = static_cast<std::int64_t>(dir.entries().size() * kEntrySize);
        // Passing this check keeps offset and length each within kMaxOffset before they are
        // narrowed to 32 bits for the header.
        if (dir_offset + dir_length > kMaxOffset)
            return fail(std::string(kTooLargeError), in_quotes(archive_) + ": would pass 2 GiB");
        std::vector<unsigned char> directory(static_cast<std::size_t>(dir_length));
        for (std::size_t i = 0; i < dir.entries().size(); ++i)
            encode_entry(dir.entries()[i], directory.data() + i * kEntrySize);
        std::array<unsigned char, kHeaderSize> head{};
        encode_header({static_cast<std::int32_t>(dir_offset), static_cast<std::int32_t>(dir_length)},
                      head.data());
        // The order matters: || stops at the first failure, so commit() runs only after directory
        // and header are both written, and errno still belongs to the step that failed.
        if (!write_all_at(output.fd(), directory.data(), directory.size(), dir_offset) ||
            !write_all_at(output.fd(), head.data(), head.size(), 0) || !output.commit())
            return fail(std::string(kWriteError), in_quotes(archive_) + ": " + std::strerror(errno));
        if (partly_) {
            err_ << "bundlex: some files were not added\n";
            err_.flush();
            return kVerbPartly;
        }
        return kVerbDone;
    }

private:
    // Puts the short message on the output stream and the detailed reason on the error stream.
    // Returning the code lets callers write "return fail(...)".
    int fail(const std::string& message, const std::string& reason)
    {
        out_ << "  ERROR: " << message << ".\n";
        out_.flush();
        err_ << "bundlex: " << reason << '\n';
        err_.flush();
        return kVerbFailed;
    }

    void passed_over(const std::string& path, const std::string& why)
    {
        err_ << "warning: can't open " << in_quotes(path) << " (" << why << "), passed over\n";
        err_.flush();
        partly_ = true;
    }

    // The files that can be read, each member name once (the last file given for it).
    std::vector<Source> open_sources(const std::vector<std::string>& files,
                                     const std::vector<std::string>& names,
                                     const std::optional<FileIdentity>& replaced)
    {
        std::vector<Source> sources;
        for (std::size_t i = 0; i < files.size(); ++i) {
            std::string why;
            PosixFile file = PosixFile::open_locked(files[i], PosixFile::Access::ReadShared, why);
            // Taking the archive into itself is caught by file identity, not by path, so another
            // spelling or a link to it is found too. Resetting file sends it through the same
            // branch as a failed open.
            if (file.is_open() && replaced && file.identity() && file.identity()->same_file(*replaced)) {
                file = PosixFile();
                why = "it is the archive itself";
            }
            if (!file.is_open()) {
                passed_over(files[i], why);
                continue;
            }
            const PakEntry probe = make_entry(names[i], 0, 0);
            // An earlier source of the same name is dropped and the later one goes to the end: of
            // a, b, a the result is b, a. This comes after the open check, so an unreadable later
            // file leaves the earlier one in.
            std::erase_if(sources, [&](const Source& s) { return names_match(probe, s.name); });
            sources.push_back({files[i], names[i], std::move(file)});
        }
        return sources;
    }

    // Held by reference, so the arguments must outlive this object; run_create uses it within one
    // statement.
    const VerbArguments& arguments_;
    std::string archive_;
    std::ostream& out_;
    std::ostream& err_;
    bool partly_ = false;
};

} // namespace

int run_create(const VerbArguments& arguments, std::ostream& out, std::ostream& err)
{
    return Creation(arguments, out, err).run();
}

} // namespace bundlex
