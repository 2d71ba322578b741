// bundlex --extract PAK [NAME|PATTERN...] [-C DIR] [--force]: writes members under DIR (the
// current folder by default, made when missing) with their folders, every member or those whose
// names match one of the patterns (shell patterns, where * also matches '/', letter case
// ignored). Each file is written under a temporary name and renamed when whole. A name that is
// absolute, has a ".." component, has no terminating zero, or would pass through a link or a
// file inside DIR is refused and named; an existing file is kept unless --force. Exit 3 when any
// member was not written or a pattern matched none.
#pragma once

#include "verb_arguments.h"

namespace bundlex {

int run_extract(const VerbArguments& arguments, std::ostream& out, std::ostream& err);

} // namespace bundlex
