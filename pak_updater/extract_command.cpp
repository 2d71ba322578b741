#include "extract_command.h"

#include "file_output.h"
#include "pak_reader.h"
#include "update_steps.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <set>

namespace bundlex {
namespace {

constexpr std::size_t kCopyBlock = std::size_t{1} << 20;
// Files are flushed together, up to so many files or bytes at a time.
constexpr std::size_t kBatchFiles = 256;
constexpr std::int64_t kBatchBytes = std::int64_t{256} << 20;

std::string in_quotes(const std::string& text)
{
    return "\"" + text + "\"";
}

// The folders and the file name of a member name, without empty and "." components; empty with
// the reason when the name is refused.
std::vector<std::string> name_parts(const PakEntry& entry, std::string& why)
{
    if (std::find(entry.name.begin(), entry.name.end(), '\0') == entry.name.end()) {
        why = "the name has no terminating zero";
        return {};
    }
    const std::string name = entry_name(entry);
    if (leaves_the_folder(name)) {
        why = "an absolute name or one with a \"..\" component would be written outside the folder";
        return {};
    }
    std::vector<std::string> parts;
    for (std::size_t start = 0; start <= name.size();) {
        const std::size_t slash = std::min(name.find('/', start), name.size());
        std::string part = name.substr(start, slash - start);
        if (!part.empty() && part != ".")
            parts.push_back(std::move(part));
        start = slash + 1;
    }
    if (parts.empty() || name.ends_with('/') || name.ends_with("/.") || name == ".") {
        why = "the name has no file name";
        return {};
    }
    return parts;
}

class Extraction {
public:
    Extraction(const VerbArguments& arguments, std::ostream& out, std::ostream& err)
        : arguments_(arguments), out_(out), err_(err), buffer_(std::make_unique<unsigned char[]>(kCopyBlock))
    {
    }

    int run()
    {
        const std::string& path = arguments_.operands.front();
        ReadFailure failure;
        std::optional<PakReader> reader = PakReader::open(path, failure);
        if (!reader)
            return report_failure(err_, failure.message, failure.reason);
        reader_ = &*reader;

        std::error_code ec;
        std::filesystem::create_directories(arguments_.directory, ec);
        folder_ = ScopedFd(::open(arguments_.directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!folder_.is_open())
            return report_failure(err_, std::string(kOpenError),
                                  in_quotes(arguments_.directory) + ": " + std::strerror(errno));

        const std::vector<std::string> patterns(arguments_.operands.begin() + 1, arguments_.operands.end());
        std::vector<bool> matched(patterns.size(), false);
        std::vector<const PakEntry*> wanted;
        for (const PakEntry& entry : reader_->entries()) {
            const std::string name = entry_name(entry);
            bool chosen = patterns.empty();
            for (std::size_t i = 0; i < patterns.size(); ++i) {
                if (::fnmatch(patterns[i].c_str(), name.c_str(), FNM_CASEFOLD) == 0) {
                    matched[i] = true;
                    chosen = true;
                }
            }
            if (!chosen)
                continue;
            wanted.push_back(&entry);
            std::string why;
            const std::vector<std::string> parts = name_parts(entry, why);
            std::string key;
            for (std::size_t i = 0; i + 1 < parts.size(); ++i)
                key += "/" + parts[i];
            if (!parts.empty())
                names_in_[key].insert(parts.back());
        }
        out_ << "Extracting: " << path << '\n';
        for (const PakEntry* entry : wanted) {
            if (!extract(*entry))
                return kVerbFailed;
        }
        if (!put_in_place())
            return kVerbFailed;
        for (std::size_t i = 0; i < patterns.size(); ++i) {
            if (!matched[i])
                passed_over(patterns[i], "no member matches");
        }
        out_.flush();
        return partly_ ? kVerbPartly : kVerbDone;
    }

private:
    void passed_over(const std::string& name, const std::string& why)
    {
        err_ << "warning: " << in_quotes(name) << ": " << why << ", not extracted\n";
        err_.flush();
        partly_ = true;
    }

    // The folder that the member's file goes into, made where missing. Every folder is entered
    // without following a link, so nothing lands outside DIR. The last one entered is kept for
    // the next member, which mostly lies in the same one.
    ScopedFd enter_folders(const std::string& name, const std::vector<std::string>& parts)
    {
        const std::vector<std::string> folders(parts.begin(), parts.end() - 1);
        if (!last_folder_.is_open() || folders != last_folders_) {
            ScopedFd folder(::dup(folder_.get()));
            for (const std::string& part : folders) {
                if (::mkdirat(folder.get(), part.c_str(), 0777) != 0 && errno != EEXIST) {
                    passed_over(name, "can't make folder " + in_quotes(part) + ": " + std::strerror(errno));
                    return {};
                }
                ScopedFd next(
                    ::openat(folder.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
                if (!next.is_open()) {
                    passed_over(name, errno == ELOOP || errno == ENOTDIR
                                          ? in_quotes(part) +
                                                " is a link or a file, and the name would leave the folder"
                                          : in_quotes(part) + ": " + std::strerror(errno));
                    return {};
                }
                folder = std::move(next);
            }
            // Temporaries that a killed run left for the files this run writes here.
            std::string key;
            for (const std::string& part : folders)
                key += "/" + part;
            if (cleaned_.insert(key).second) {
                const auto names = names_in_.find(key);
                if (names != names_in_.end())
                    remove_stale_temporaries(folder.get(), [&](std::string_view base) {
                        return names->second.contains(std::string(base));
                    });
            }
            last_folder_ = std::move(folder);
            last_folders_ = folders;
        }
        return ScopedFd(::dup(last_folder_.get()));
    }

    bool write_failed(const std::string& name)
    {
        report_failure(err_, std::string(kWriteError), in_quotes(name) + ": " + std::strerror(errno));
        return false;
    }

    // False only for a failed write, which ends the run.
    bool extract(const PakEntry& entry)
    {
        const std::string name = entry_name(entry);
        std::string why;
        const std::vector<std::string> parts = name_parts(entry, why);
        if (parts.empty()) {
            passed_over(name, why);
            return true;
        }
        if (!reader_->inside(entry)) {
            passed_over(name, "its data lies outside the archive");
            return true;
        }
        // Every folder is entered without following a link, so nothing lands outside the folder.
        ScopedFd folder = enter_folders(name, parts);
        if (!folder.is_open())
            return true;
        const std::string& file_name = parts.back();
        // A name given twice in the archive: the second finds the first's file, which may still
        // wait under its temporary name.
        std::string path;
        for (const std::string& part : parts)
            path += "/" + part;
        const bool again = !written_.insert(path).second;
        struct stat st {};
        if (again || ::fstatat(folder.get(), file_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            if (!arguments_.force) {
                passed_over(name, "the file exists (--force replaces it)");
                return true;
            }
            if (!again && S_ISDIR(st.st_mode)) {
                passed_over(name, "a folder of that name exists");
                return true;
            }
        }

        auto pending = std::make_unique<Pending>(std::move(folder), file_name, name);
        const TemporaryFile& file = pending->file;
        if (!file.is_open()) {
            passed_over(name, std::string("can't create a file: ") + std::strerror(errno));
            return true;
        }
        const RangeCopy copy = copy_range(reader_->file().descriptor(), entry.offset, file.fd(), 0,
                                          entry.length, buffer_.get(), kCopyBlock);
        if (!copy.ok && !copy.read_failed)
            return write_failed(name);
        if (copy.copied != entry.length) {
            report_failure(err_, std::string(kReadError),
                           in_quotes(reader_->path()) + ": " +
                               (copy.ok ? std::string("the file ended early") : std::strerror(errno)));
            return false;
        }
        pending_.push_back(std::move(pending));
        pending_bytes_ += entry.length;
        return pending_.size() < kBatchFiles && pending_bytes_ < kBatchBytes ? true : put_in_place();
    }

    // The files written so far take their names: their data is flushed in one go first, and
    // their folders after, so that a stop leaves each file whole or not there.
    bool put_in_place()
    {
        if (pending_.empty())
            return true;
        if (!flush_file_system(pending_.front()->file.fd()))
            return write_failed(arguments_.directory);
        for (const auto& p : pending_) {
            if (!p->file.rename_into_place())
                return write_failed(p->name);
            out_ << "  writing: " << p->name << '\n';
        }
        if (!flush_file_system(pending_.front()->folder.get()))
            return write_failed(arguments_.directory);
        pending_.clear();
        pending_bytes_ = 0;
        return true;
    }

    // A file written under its temporary name, with the folder it goes into.
    struct Pending {
        Pending(ScopedFd into, const std::string& file_name, std::string member)
            : folder(std::move(into)), file(folder.get(), file_name), name(std::move(member))
        {
        }
        ScopedFd folder;
        TemporaryFile file;
        std::string name;
    };

    const VerbArguments& arguments_;
    std::ostream& out_;
    std::ostream& err_;
    std::unique_ptr<unsigned char[]> buffer_;
    const PakReader* reader_ = nullptr;
    ScopedFd folder_;
    ScopedFd last_folder_;
    std::vector<std::string> last_folders_;
    std::set<std::string> written_;                         // the paths of the members written, below DIR
    std::map<std::string, std::set<std::string>> names_in_; // folder below DIR -> file names written there
    std::set<std::string> cleaned_;                         // folders rid of stale temporaries
    std::vector<std::unique_ptr<Pending>> pending_;
    std::int64_t pending_bytes_ = 0;
    bool partly_ = false;
};

} // namespace

int run_extract(const VerbArguments& arguments, std::ostream& out, std::ostream& err)
{
    return Extraction(arguments, out, err).run();
}

} // namespace bundlex
