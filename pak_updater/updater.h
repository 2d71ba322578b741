// Bundlex: puts files into an existing PACK archive in place, replacing members of the same name.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

namespace bundlex {

// Member data is moved and copied through one buffer of this many bytes. The archive's bytes do
// not depend on it; bench/pak measures the choice.
inline constexpr std::size_t kDefaultBlockSize = std::size_t{1} << 20;

// Runs one update. `args` are the command-line arguments after the program name: the archive,
// then the files to put in. Progress and error lines go to `out`, a warning for each file that is
// passed over goes to `err`. Returns the exit code: 0 when the update is complete, 1 after an
// error line, 2 after the usage lines.
int run_bundlex(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                std::size_t block_size = kDefaultBlockSize);

}  // namespace bundlex
