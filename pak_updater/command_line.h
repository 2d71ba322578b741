// Bundlex's command line: the update (bundlex PAK FILE...), whose folder arguments stand for the
// files below them, and the verbs of the verb table beside it (--list, --extract, --verify,
// --create, --help, --version), each named by its first argument.
#pragma once

#include "updater.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace bundlex {

// `args` are the arguments after the program name. Returns the exit code.
int run_command_line(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     const UpdateOptions& options = {});

// The text of --help.
std::string help_text();

} // namespace bundlex
