/*
 * Lists, reads and puts archive members on behalf of a calling program. Reading goes through
 * PakReader. Writing first stages the bytes as a file in a temporary folder beside the archive,
 * then runs the ordinary update with that folder as its working directory, and removes the folder
 * at the end. A lock on the folder tells a live save from a dead one, and a journal beside the
 * archive means that leftover folders must stay. Failures come back as a message and a reason.
 */
#include "pak_archive.h"

#include "file_output.h"
#include "journal.h"
#include "pak_directory.h"
#include "pak_format.h"
#include "pak_reader.h"
#include "update_steps.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace bundlex {
namespace {

namespace fs = std::filesystem;

std::string in_quotes(const std::string& text)
{
    return "\"" + text + "\"";
}

// Writes `bytes` to `folder`/`name`, making the folders between, everything flushed.
bool stage(const std::string& folder, const std::string& name, std::string_view bytes, std::string& why)
{
    std::string at = folder;
    // Each pass makes one parent folder: "gfx/env/sky.tga" makes gfx, then gfx/env, and stops at
    // the file name. Empty parts from doubled slashes are skipped, and a "." part names a folder
    // that already exists, which EEXIST lets through.
    for (std::size_t start = 0;;) {
        const std::size_t slash = name.find('/', start);
        if (slash == std::string::npos)
            break;
        if (slash > start) {
            at += "/" + name.substr(start, slash - start);
            if (::mkdir(at.c_str(), 0700) != 0 && errno != EEXIST) {
                why = in_quotes(at) + ": " + std::strerror(errno);
                return false;
            }
        }
        start = slash + 1;
    }
    const std::string path = folder + "/" + name;
    ScopedFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!fd.is_open() || !write_all_at(fd.get(), bytes.data(), bytes.size(), 0) || ::fsync(fd.get()) != 0) {
        why = in_quotes(path) + ": " + std::strerror(errno);
        return false;
    }
    // The folders up to the staging folder, so that the file's name lasts too.
    for (std::string dir = path.substr(0, path.find_last_of('/'));;
         dir = dir.substr(0, dir.find_last_of('/'))) {
        ScopedFd d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!d.is_open() || ::fsync(d.get()) != 0) {
            why = in_quotes(dir) + ": " + std::strerror(errno);
            return false;
        }
        // Each step cuts the last part off the path, so the walk flushes gfx/env, then gfx, then
        // the staging folder itself, and ends there because the path is no longer than that
        // folder's.
        if (dir.size() <= folder.size())
            break;
    }
    return sync_directory_of(folder);
}

constexpr std::string_view kStagingMark = ".put-";

// Removes the staging folders that saves killed before their update began left beside the
// archive: those that no live save holds locked. Only while no journal lies beside the archive,
// since the update it describes may still need its staged bytes.
void remove_stale_staging(const fs::path& archive)
{
    if (name_exists(Journal::path_for(archive.string())))
        return;
    const std::string prefix = archive.filename().string() + std::string(kStagingMark);
    std::error_code ec;
    // If the folder cannot be opened, the iterator made with ec equals the end and the loop does
    // nothing.
    for (const auto& entry : fs::directory_iterator(archive.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        // mkdtemp puts exactly six characters in place of the X's, so "skins.pak.put-a1B2c3" fits
        // the archive skins.pak while longer or shorter names are left alone. Links need their own
        // test because is_directory follows them.
        if (name.size() != prefix.size() + 6 || !name.starts_with(prefix) || !entry.is_directory(ec) ||
            entry.is_symlink(ec))
            continue;
        ScopedFd held(::open(entry.path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        // A live save holds this lock through its own descriptor, so the non-blocking attempt
        // fails at once instead of waiting. The system drops the lock when the holder's process
        // ends, which is how a leftover is recognised.
        if (held.is_open() && ::flock(held.get(), LOCK_EX | LOCK_NB) == 0)
            fs::remove_all(entry.path(), ec);
    }
}

} // namespace

std::optional<std::vector<ArchiveMember>> list_archive(const std::string& archive, ArchiveError& error)
{
    ReadFailure failure;
    const std::optional<PakReader> reader = PakReader::open(archive, failure);
    if (!reader) {
        error = {failure.message, failure.reason};
        return std::nullopt;
    }
    std::vector<ArchiveMember> members;
    members.reserve(reader->entries().size());
    for (const PakEntry& entry : reader->entries())
        members.push_back({entry_name(entry), entry.offset, entry.length});
    return members;
}

std::optional<std::string> read_archive_member(const std::string& archive, std::string_view name,
                                               ArchiveError& error)
{
    ReadFailure failure;
    const std::optional<PakReader> reader = PakReader::open(archive, failure);
    if (!reader) {
        error = {failure.message, failure.reason};
        return std::nullopt;
    }
    // The directory gets a copy of the entries in the same order, so the index it finds also fits
    // the reader's own list.
    const PakDirectory dir(reader->entries());
    const std::optional<std::size_t> found = dir.find_last(name);
    if (!found) {
        error = {"no such member", in_quotes(archive) + ": " + in_quotes(std::string(name))};
        return std::nullopt;
    }
    std::string bytes;
    std::string why;
    if (!reader->read(reader->entries()[*found], bytes, why)) {
        error = {std::string(kReadError),
                 in_quotes(archive) + ": member " + in_quotes(std::string(name)) + ": " + why};
        return std::nullopt;
    }
    return bytes;
}

bool put_archive_member(const std::string& archive, std::string_view name, std::string_view bytes,
                        ArchiveError& error, const UpdateOptions& options, std::ostream* log)
{
    const std::string member = member_name(name);
    // The name becomes a path below the staging folder, so one such as "../x" would be written
    // outside it, and one ending in a slash would leave no file to create. The test for an empty
    // name must come first, since back() needs a character.
    if (member.empty() || member.size() > kMaxNameLength || leaves_the_folder(member) ||
        member.back() == '/') {
        error = {member.size() > kMaxNameLength ? std::string(kNameError) : "not a member name",
                 in_quotes(std::string(name))};
        return false;
    }
    std::error_code ec;
    // A bare "skins.pak" has an empty parent path; the absolute form gives the search for
    // leftovers a real folder to look in.
    const fs::path where = fs::absolute(archive, ec);
    if (ec) {
        error = {std::string(kOpenError), in_quotes(archive) + ": " + ec.message()};
        return false;
    }
    remove_stale_staging(where);
    std::string folder = where.string() + std::string(kStagingMark) + "XXXXXX";
    // mkdtemp fills in the X's in place, so from here on `folder` holds the name of the folder it
    // made.
    if (::mkdtemp(folder.data()) == nullptr) {
        error = {std::string(kWriteError), in_quotes(folder) + ": " + std::strerror(errno)};
        return false;
    }
    // Held while this save lives, so that another one does not take the folder for a leftover.
    const ScopedFd held(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (held.is_open())
        ::flock(held.get(), LOCK_EX | LOCK_NB);
    // The staged file is named by the member name itself, so that the update names the member
    // as asked.
    std::string why;
    bool ok = stage(folder, member, bytes, why);
    if (!ok) {
        error = {std::string(kWriteError), why};
    } else {
        // Works on a copy, so the caller's options keep their own working directory.
        UpdateOptions update = options;
        update.working_directory = folder;
        std::ostringstream lines;
        std::ostringstream warnings;
        Failure failure;
        const int code =
            run_update(where.string(), {member}, log != nullptr ? *log : lines, warnings, update, &failure);
        ok = code == 0;
        // For this code the explanation is taken from the warnings; for other nonzero codes it
        // comes from `failure`.
        if (code == kSomeFilesNotAdded)
            error = {"the member was not written", warnings.str()};
        else if (!ok)
            error = {failure.message, failure.reason};
    }
    // Runs after a failed staging or update too. `held` is closed only on return, so the folder
    // stays locked while it is being removed.
    fs::remove_all(folder, ec);
    return ok;
}

bool finish_interrupted_update(const std::string& archive, ArchiveError& error, const UpdateOptions& options)
{
    if (!name_exists(Journal::path_for(archive)))
        return true;
    std::ostringstream lines;
    std::ostringstream warnings;
    Failure failure;
    // No files are named, so the call adds nothing of its own and serves to complete the update
    // that the journal describes. Its lines and warnings are dropped.
    if (run_update(archive, {}, lines, warnings, options, &failure) == 0)
        return true;
    error = {failure.message, failure.reason};
    return false;
}

} // namespace bundlex
