// What the commands of verbena-cli share: the command line as parsed, the streams, the store and
// its tables. Each command family lives in a file of its own (table_commands.cpp,
// convert_command.cpp); run_cli.cpp holds the table of commands.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tables/store_location.h"
#include "tables/tcstream.h"

namespace verbena::cli {

inline constexpr int kOk = 0;
inline constexpr int kFailed = 1;
inline constexpr int kUsage = 2;
inline constexpr int kCancelled = 130;

struct Invocation {
  std::string command;              // the command option given ("--list")
  std::vector<std::string> values;  // its values
  std::optional<std::string> store, name, to, tree, pattern;
  bool raw = false, reverse = false, backup = false, noIsoTag = false, force = false, check = false;
  std::vector<std::string> files;
};

class Cli {
 public:
  Cli(const Invocation& args, std::ostream& out, std::ostream& err, StoreLocation store)
      : args(args), out(out), err(err), store(std::move(store)) {}

  const Invocation& args;
  std::ostream& out;
  std::ostream& err;
  StoreLocation store;
  T_Konv set;

  // One line "verbena-cli: MESSAGE" on err; returns kFailed.
  int Fail(const std::string& message);
  // The same, with the hint to --help; returns kUsage.
  int UsageError(const std::string& message);
  // The table with that id; none, after a message, when the store has none.
  const T_KArr* Find(std::int32_t id);
  // Saves the set where the store lives (a note on err when it moved to the user's store).
  int Save();
  // Writes to out; kFailed when that fails (a closed pipe, a full disk).
  int Print(const std::string& bytes);
};

std::optional<std::int32_t> ParseId(const std::string& text);

// The commands.
int ListTables(Cli& cli);
int ShowPairs(Cli& cli);
int ImportPairs(Cli& cli);
int ExportPairs(Cli& cli);
int CopyTable(Cli& cli);
int ImportStore(Cli& cli);
int ExportStore(Cli& cli);
int DeleteTable(Cli& cli);
int ConvertFiles(Cli& cli);

}  // namespace verbena::cli
