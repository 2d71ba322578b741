// bundlex --verify PAK [--data]: "Verifying: PAK", then every problem of the archive's layout on
// a line of its own and exit 1, or "  sound: N members" and exit 0. Only the header and the
// directory are read, unless --data also reads every member's bytes.
#pragma once

#include "verb_arguments.h"

namespace bundlex {

int run_verify(const VerbArguments& arguments, std::ostream& out, std::ostream& err);

} // namespace bundlex
