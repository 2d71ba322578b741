// verbena-cli as a function: the whole console front end of Verbena, over the same core as the
// window, so that tests run it in-process.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tables/store_location.h"

namespace verbena {

// Runs verbena-cli with `args` (the program name left out): results on `out`, messages on `err`.
// Without --store, the tables are those of `defaultStore` (read and saved there). Returns the exit
// status: 0 when everything was done, 1 when anything was left alone or failed, 2 for a usage
// error, 130 when a conversion was cancelled by SIGINT or SIGTERM.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const StoreLocation& defaultStore);

}  // namespace verbena
