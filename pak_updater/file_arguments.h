// File arguments as the update and --create take them: a folder stands for every regular file
// below it.
#pragma once

#include <string>
#include <vector>

namespace bundlex {

struct PassedOver {
    std::string path;
    std::string reason;
};

struct FileArguments {
    std::vector<std::string> files;      // in the order to add them
    std::vector<PassedOver> passed_over; // what lies below a folder and is not added
};

// Every argument that is not a folder stays as it is, at its place. A folder (the argument may be
// a link to one) is replaced by the paths of the regular files below it, sorted by their bytes,
// each its folder's argument joined to the path below it; "." and empty components of the
// argument are dropped, so that "." gives names relative to the current folder. A link below the
// folder is followed only to a regular file inside the folder; a link that leads out of it, a
// link to a folder, a special file and a folder that cannot be read are passed over with their
// reason.
FileArguments expand_file_arguments(const std::vector<std::string>& arguments);

} // namespace bundlex
