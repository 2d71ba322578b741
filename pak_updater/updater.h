// Bundlex: puts files into an existing PACK archive in place, replacing members of the same name.
// An update that is interrupted (killed, power cut, full disk) is finished by the next run on the
// same archive, from the journal it leaves beside the archive.
#pragma once

#include "posix_file.h"
#include "update_steps.h"

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

namespace bundlex {

// Member data is moved and copied through one buffer of this many bytes. The archive's bytes do
// not depend on it; bench/pak measures the choice.
inline constexpr std::size_t kDefaultBlockSize = std::size_t{4} << 20;

struct UpdateOptions {
    std::size_t block_size = kDefaultBlockSize;
    MoveTuning tuning;
    // Tests only: sees every write to the archive and its journal.
    WriteFaults* faults = nullptr;
    // The folder that relative file arguments start from; empty for the current one. The
    // journal keeps it, so that an interrupted update finds the files again from anywhere.
    std::string working_directory;
};

// The exit code of an update in which some file arguments were passed over.
inline constexpr int kSomeFilesNotAdded = 3;

// Runs one update. `args` are the command-line arguments after the program name: the archive,
// then the files to put in. Progress and error lines go to `out`; the reasons of errors, a
// warning for each file that is passed over and what was done to finish an interrupted update go
// to `err`. Returns the exit code: 0 when the update is complete, 1 after an error line, 2 after
// the usage lines, 3 (kSomeFilesNotAdded) when the update is complete but some files were passed
// over.
int run_bundlex(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                const UpdateOptions& options = {});

// The update alone, without the usage lines: puts `files` into `archive` (none is allowed). When
// it ends with an error line and `failed` is given, the error is also put there.
int run_update(const std::string& archive, const std::vector<std::string>& files, std::ostream& out,
               std::ostream& err, const UpdateOptions& options = {}, Failure* failed = nullptr);

} // namespace bundlex
