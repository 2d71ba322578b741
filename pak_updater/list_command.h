// bundlex --list PAK [--long]: one line per member in directory order, its name, size and offset
// separated by tabs; --long adds the CRC-32 of its bytes (eight hex digits).
#pragma once

#include "verb_arguments.h"

namespace bundlex {

int run_list(const VerbArguments& arguments, std::ostream& out, std::ostream& err);

} // namespace bundlex
