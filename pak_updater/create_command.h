// bundlex --create PAK FILE|DIR... [--force]: a new archive of the files (a folder stands for the
// regular files below it), members named as the update names them and in the order given; of two
// files with one member name the later one is taken. The archive is written under a temporary
// name beside PAK and renamed when whole, so a stop leaves no archive or a whole one. An existing
// PAK is refused unless --force; then it is replaced, unless an update holds it or its journal
// lies beside it. Exit 3 when some files could not be added.
#pragma once

#include "verb_arguments.h"

namespace bundlex {

int run_create(const VerbArguments& arguments, std::ostream& out, std::ostream& err);

} // namespace bundlex
