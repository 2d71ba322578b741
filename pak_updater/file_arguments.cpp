/*
 * Expands a list of arguments into plain file paths, in argument order, with each folder replaced
 * by the sorted regular files below it. Every folder argument gets its own FolderWalk, which
 * collects names as the user would write them and checks links against the folder's canonical
 * path. What can't be used goes into passed_over with a reason, and the walk goes on.
 */
#include "file_arguments.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace bundlex {
namespace {

namespace fs = std::filesystem;

// The argument without "." and empty components; "" for the current folder itself.
std::string folder_prefix(const std::string& argument)
{
    // For example "./data//maps/" gives "data/maps" and "/" stays "/". A ".." component is kept as
    // written.
    std::string prefix = argument.starts_with('/') ? "/" : "";
    for (std::size_t start = 0; start <= argument.size();) {
        const std::size_t slash = std::min(argument.find('/', start), argument.size());
        const std::string part = argument.substr(start, slash - start);
        if (!part.empty() && part != ".") {
            if (!prefix.empty() && prefix.back() != '/')
                prefix += '/';
            prefix += part;
        }
        start = slash + 1;
    }
    return prefix;
}

// An empty prefix adds no slash, so files of the current folder are named "x" and not "/x".
std::string joined(const std::string& prefix, const std::string& name)
{
    if (prefix.empty())
        return name;
    return prefix.back() == '/' ? prefix + name : prefix + "/" + name;
}

// True when `path` (canonical) is `root` (canonical) or lies below it.
bool lies_within(const fs::path& path, const fs::path& root)
{
    // Compares whole components: "/data2/x" is not within "/data", though a plain text prefix test
    // would say so.
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p) {
        if (p == path.end() || *p != *r)
            return false;
    }
    return true;
}

class FolderWalk {
public:
    FolderWalk(fs::path root, FileArguments& result) : root_(std::move(root)), result_(result) {}

    // folder is the path opened and shown the name reported for it; both grow together on the way
    // down.
    void walk(const fs::path& folder, const std::string& shown)
    {
        std::error_code ec;
        fs::directory_iterator it(folder, ec);
        if (ec) {
            result_.passed_over.push_back({shown.empty() ? "." : shown, ec.message()});
            return;
        }
        // increment clears ec when it succeeds, so an error from one entry's status doesn't end
        // the walk; one from increment itself is reported after the loop.
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            if (ec)
                break;
            const fs::path path = it->path();
            const std::string name = joined(shown, path.filename().string());
            // Doesn't follow links, so a linked folder reaches follow() and isn't walked, which
            // could otherwise go round in a circle.
            const fs::file_status link = it->symlink_status(ec);
            if (ec) {
                result_.passed_over.push_back({name, ec.message()});
                continue;
            }
            if (fs::is_directory(link)) {
                walk(path, name);
            } else if (fs::is_regular_file(link)) {
                found_.push_back(name);
            } else if (fs::is_symlink(link)) {
                follow(path, name);
            } else {
                result_.passed_over.push_back({name, "not a regular file"});
            }
        }
        if (ec)
            result_.passed_over.push_back({shown.empty() ? "." : shown, ec.message()});
    }

    std::vector<std::string> take_sorted()
    {
        // Directory order is unspecified. Whole paths are compared, so "a-b/x" comes before "a/x",
        // as '-' sorts before '/'.
        std::sort(found_.begin(), found_.end());
        return std::move(found_);
    }

private:
    void follow(const fs::path& path, const std::string& name)
    {
        std::error_code ec;
        // Resolves the whole chain of links; a broken link fails here and is passed over.
        const fs::path target = fs::canonical(path, ec);
        if (ec) {
            result_.passed_over.push_back({name, ec.message()});
        } else if (!lies_within(target, root_)) {
            result_.passed_over.push_back({name, "a link that leads out of the folder"});
        } else if (fs::is_directory(target, ec)) {
            result_.passed_over.push_back({name, "a link to a folder, not followed"});
        } else if (fs::is_regular_file(target, ec)) {
            // Kept under the link's own name, not the target's.
            found_.push_back(name);
        } else {
            result_.passed_over.push_back({name, "not a regular file"});
        }
    }

    fs::path root_;
    FileArguments& result_;
    std::vector<std::string> found_;
};

} // namespace

FileArguments expand_file_arguments(const std::vector<std::string>& arguments)
{
    FileArguments result;
    for (const std::string& argument : arguments) {
        std::error_code ec;
        // Anything that isn't a folder, even a missing file or an empty string, is handed on
        // unchecked; it shows when the caller opens it.
        if (argument.empty() || !fs::is_directory(argument, ec)) {
            result.files.push_back(argument);
            continue;
        }
        // Links are resolved here because lies_within needs both paths canonical.
        const fs::path root = fs::canonical(argument, ec);
        if (ec) {
            result.passed_over.push_back({argument, ec.message()});
            continue;
        }
        FolderWalk walk(root, result);
        walk.walk(argument, folder_prefix(argument));
        for (std::string& file : walk.take_sorted())
            result.files.push_back(std::move(file));
    }
    return result;
}

} // namespace bundlex
