#include "cli/run_cli.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

#include "cli/cli_context.h"

namespace verbena {

namespace cli {

namespace {

const char* const kUsageText =
    "Usage:\n"
    "  verbena-cli [--store FILE] --list [--raw]\n"
    "  verbena-cli [--store FILE] --show ID [--raw]\n"
    "  verbena-cli [--store FILE] --table ID [--reverse] [--backup] [--to DIR] [--no-iso-tag] FILE...\n"
    "  verbena-cli [--store FILE] --table ID [options] --tree DIR --pattern PATTERN\n"
    "  verbena-cli [--store FILE] [--table ID [--reverse]] --check FILE...|--tree DIR --pattern P\n"
    "  verbena-cli [--store FILE] --import-pairs FILE --name NAME [--raw]\n"
    "  verbena-cli [--store FILE] --export-pairs ID FILE [--raw]\n"
    "  verbena-cli [--store FILE] --copy ID --name NAME\n"
    "  verbena-cli [--store FILE] --import STORE\n"
    "  verbena-cli [--store FILE] --export FILE\n"
    "  verbena-cli [--store FILE] --delete ID\n"
    "  verbena-cli --version\n"
    "\n"
    "Converts text and HTML files by the tables of a table store, as the Verbena window does\n"
    "with its warnings and confirmations off.\n"
    "\n"
    "  --store FILE      the table store (default: the user's own store in\n"
    "                    $XDG_DATA_HOME/verbena/ when there is one, else the one beside the\n"
    "                    program; a save that can't go beside the program goes to the user's)\n"
    "  --list            one line per table: id, tab, number of pairs, tab, name\n"
    "  --show ID         the pairs of a table, one line each: from text, tab, to text\n"
    "  --raw             names and texts as the Windows-1250 bytes stored, not as UTF-8\n"
    "                    (either way backslash, tab, CR and LF are written as \\\\, \\t, \\r, \\n\n"
    "                    and other control bytes as \\xHH)\n"
    "  --table ID        convert FILE... (or the tree) with that table\n"
    "  --reverse         de-convert: every pair from its to text to its from text\n"
    "  --backup          keep each previous file under its \".BAK\" name (when that is taken,\n"
    "                    the first free one of NAME~1.BAK, NAME~2.BAK, ...)\n"
    "  --to DIR          write the results into DIR (a taken name gets a new \".TMP\" name);\n"
    "                    the files themselves stay, unless --backup moves them to \".BAK\";\n"
    "                    with --tree, DIR lies outside the tree and gets its folders too\n"
    "  --no-iso-tag      insert no ISO-8859-2 meta tag into HTML files (with a table that\n"
    "                    names its code pages: add no declaration to a page that has none)\n"
    "  --force           convert also the files that already are in the table's target code\n"
    "                    page (or are UTF-8 for a table from a single-byte one); a table that\n"
    "                    names its code pages leaves them alone otherwise, naming each\n"
    "  --check           change nothing: one line per file, what it holds, what it declares and\n"
    "                    what converting with --table (when given) would do\n"
    "  --tree DIR        every file below DIR whose name matches --pattern (wildcards * and ?,\n"
    "                    letter case ignored, several patterns separated by ';'); files named\n"
    "                    like backups (NAME.BAK, NAME~1.BAK) are left alone; Ctrl+C stops\n"
    "                    the run after the file being written\n"
    "  --import-pairs F  a new table named --name from F, pairs written as --show prints them\n"
    "  --export-pairs ID F\n"
    "                    the pairs of a table into F, as --show prints them\n"
    "  --copy ID         a copy of a table named --name (\"(kopia N)\" added when the name exists)\n"
    "  --import STORE    add the tables of another store (clashing names get \"(import N) \")\n"
    "  --export FILE     write all tables to FILE, extension \".MV32Dta\"\n"
    "  --delete ID       remove a table\n"
    "\n"
    "Exit status: 0 when everything was done, 1 when any file was left alone or any command\n"
    "failed, 2 for a usage error, 130 when a conversion was stopped by SIGINT or SIGTERM.\n";

int Help(Cli& cli) { return cli.Print(kUsageText); }
int Version(Cli& cli) { return cli.Print("verbena-cli " VERBENA_VERSION "\n"); }

// The options that go with commands, in groups.
enum Setting : unsigned { kName = 1, kRaw = 2, kConversion = 4 };

// How a command needs the store.
enum class StoreUse {
  None,     // not at all
  Shows,    // reads it, and shows what a damaged store still holds (then fails)
  Reads,    // reads it; a missing or damaged store fails the command
  Changes,  // reads and saves it; the same
  Creates,  // reads and saves it; a missing store is made
};

// What the word after an option stands for; the usage errors say so.
enum class Value { None, TableId, File, Store, Folder, TableName, Pattern };

std::string_view Wanted(Value value) {
  switch (value) {
    case Value::TableId:
      return "a table id (one that --list shows)";
    case Value::File:
      return "a file name";
    case Value::Store:
      return "the name of a table-store file";
    case Value::Folder:
      return "a folder name";
    case Value::TableName:
      return "a table name";
    case Value::Pattern:
      return "a file name pattern such as *.html";
    case Value::None:
      break;
  }
  return {};
}

struct Command {
  std::string_view Option;
  Value Values[2];    // what follows the option, in order (Value::None: nothing)
  unsigned Settings;  // the groups of options that go with it
  unsigned Requires;  // the groups of which it needs an option (kName: --name)
  StoreUse Store;
  int (*Run)(Cli&);
};

// The commands of verbena-cli; exactly one is given.
constexpr Command kCommands[] = {
    {"--list", {}, kRaw, 0, StoreUse::Shows, ListTables},
    {"--show", {Value::TableId}, kRaw, 0, StoreUse::Shows, ShowPairs},
    {"--table", {Value::TableId}, kConversion, 0, StoreUse::Reads, ConvertFiles},
    {"--import-pairs", {Value::File}, kName | kRaw, kName, StoreUse::Creates, ImportPairs},
    {"--export-pairs", {Value::TableId, Value::File}, kRaw, 0, StoreUse::Reads, ExportPairs},
    {"--copy", {Value::TableId}, kName, kName, StoreUse::Changes, CopyTable},
    {"--import", {Value::Store}, 0, 0, StoreUse::Creates, ImportStore},
    {"--export", {Value::File}, 0, 0, StoreUse::Reads, ExportStore},
    {"--delete", {Value::TableId}, 0, 0, StoreUse::Changes, DeleteTable},
    {"--version", {}, 0, 0, StoreUse::None, Version},
    {"--help", {}, 0, 0, StoreUse::None, Help},
};

struct SettingOption {
  std::string_view Option;
  Setting Group;  // 0: goes with every command
  Value Takes;    // Value::None: a switch
  void (*Set)(Invocation&, std::string value);
};

constexpr SettingOption kSettings[] = {
    {"--store", Setting{0}, Value::Store, [](Invocation& o, std::string v) { o.store = std::move(v); }},
    {"--name", kName, Value::TableName, [](Invocation& o, std::string v) { o.name = std::move(v); }},
    {"--raw", kRaw, Value::None, [](Invocation& o, std::string) { o.raw = true; }},
    {"--reverse", kConversion, Value::None, [](Invocation& o, std::string) { o.reverse = true; }},
    {"--backup", kConversion, Value::None, [](Invocation& o, std::string) { o.backup = true; }},
    {"--no-iso-tag", kConversion, Value::None, [](Invocation& o, std::string) { o.noIsoTag = true; }},
    {"--to", kConversion, Value::Folder, [](Invocation& o, std::string v) { o.to = std::move(v); }},
    {"--tree", kConversion, Value::Folder, [](Invocation& o, std::string v) { o.tree = std::move(v); }},
    {"--pattern", kConversion, Value::Pattern, [](Invocation& o, std::string v) { o.pattern = std::move(v); }},
    {"--force", kConversion, Value::None, [](Invocation& o, std::string) { o.force = true; }},
    {"--check", kConversion, Value::None, [](Invocation& o, std::string) { o.check = true; }},
};

// --check without --table: a look at the files only.
constexpr Command kCheckWithoutTable = {"--check", {}, kConversion, 0, StoreUse::Reads, ConvertFiles};

// What is said when a group's options are given to a command that does not take them, and when a
// command that needs one of them lacks it.
struct SettingGroup {
  Setting Group;
  std::string_view Misplaced;
  std::string_view Needed;
};

constexpr SettingGroup kGroups[] = {
    {kConversion, "--reverse, --backup, --to, --no-iso-tag, --force, --check, --tree and --pattern go with --table",
     ""},
    {kName, "--name goes with --import-pairs and --copy", "--name NAME (the name of the new table)"},
    {kRaw, "--raw goes with --list, --show, --import-pairs and --export-pairs", ""},
};

template <typename Row, std::size_t N>
const Row* FindOption(const Row (&rows)[N], std::string_view option) {
  const Row* row = std::find_if(std::begin(rows), std::end(rows), [&](const Row& r) { return r.Option == option; });
  return row == std::end(rows) ? nullptr : row;
}

// The number of letters to insert, delete or replace to make one word of the other.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// "; did you mean --reverse?" for the known option nearest to an unknown one, when it lies near
// enough to be what was meant (a beginning of it, or a few letters off); otherwise nothing.
std::string Suggestion(std::string_view unknown) {
  std::string_view best;
  std::size_t bestDistance = 0;
  auto consider = [&](std::string_view option) {
    const std::size_t d = option.starts_with(unknown) ? 0 : EditDistance(unknown, option);
    if (best.empty() || d < bestDistance) best = option, bestDistance = d;
  };
  for (const Command& c : kCommands) consider(c.Option);
  for (const SettingOption& s : kSettings) consider(s.Option);
  const std::size_t nearEnough = std::max<std::size_t>(2, unknown.size() / 3);
  if (bestDistance > nearEnough) return "";
  return "; did you mean " + std::string(best) + "?";
}

struct Parsed {
  Invocation invocation;
  // Points into the static kCommands, so it stays valid when Parsed is returned by value.
  const Command* command = nullptr;
  unsigned settingsGiven = 0;
  std::string error;  // a usage error
};

// Reads the command line word by word: each option is looked up in the tables above, which say
// what values follow it and where it belongs; then the rules of the groups are checked.
class Parser {
 public:
  explicit Parser(const std::vector<std::string>& args) : args_(args) {}

  Parsed Run() {
    for (next_ = 0; next_ < args_.size() && !stop_;) Take(args_[next_++]);
    if (stop_ || !p_.error.empty()) return p_;
    Check();
    return p_;
  }

 private:
  void Take(const std::string& word) {
    if (optionsEnd_ || word.empty() || word[0] != '-' || word == "-") {
      p_.invocation.files.push_back(word);
    } else if (word == "--") {
      optionsEnd_ = true;
    } else if (const Command* c = FindOption(kCommands, word == "-h" ? std::string_view("--help") : word)) {
      TakeCommand(*c, word);
    } else if (const SettingOption* s = FindOption(kSettings, word)) {
      TakeSetting(*s, word);
    } else {
      p_.error = "unknown option " + word + Suggestion(word);
      stop_ = true;
    }
  }

  void TakeCommand(const Command& c, const std::string& word) {
    if (c.Store == StoreUse::None) {  // --help and --version answer whatever else is given
      p_ = Parsed{};
      p_.command = &c;
      stop_ = true;
      return;
    }
    if (p_.command) {
      p_.error = "give one command at a time";
      return;
    }
    p_.command = &c;
    p_.invocation.command = word;
    for (Value wanted : c.Values) {
      if (wanted == Value::None) break;
      const std::optional<std::string> value = NextValue();
      if (!value || value->empty() || (wanted == Value::TableId && !ParseId(*value))) {
        return Refuse(word, c.Values, value);
      }
      p_.invocation.values.push_back(*value);
    }
  }

  void TakeSetting(const SettingOption& s, const std::string& word) {
    std::string value;
    if (s.Takes != Value::None) {
      const std::optional<std::string> given = NextValue();
      if (!given) return Refuse(word, {s.Takes}, given);
      value = *given;
    }
    s.Set(p_.invocation, std::move(value));
    p_.settingsGiven |= s.Group;
  }

  std::optional<std::string> NextValue() {
    if (next_ >= args_.size()) return std::nullopt;
    return args_[next_++];
  }

  // "--export-pairs needs a table id (one that --list shows) and a file name, not 'x'".
  void Refuse(const std::string& option, const Value (&wanted)[2], const std::optional<std::string>& given) {
    if (!p_.error.empty()) return;
    std::string message = option + " needs " + std::string(Wanted(wanted[0]));
    if (wanted[1] != Value::None) message += " and " + std::string(Wanted(wanted[1]));
    if (given && !given->empty()) message += ", not '" + *given + "'";
    p_.error = message;
  }

  void Check() {
    if (!p_.command && p_.invocation.check) p_.command = &kCheckWithoutTable;
    const Command* c = p_.command;
    if (!c) {
      p_.error = "no command given";
      return;
    }
    const unsigned misplaced = p_.settingsGiven & ~c->Settings;
    for (const SettingGroup& g : kGroups) {
      if (misplaced & g.Group) {
        p_.error = g.Misplaced;
        return;
      }
      if ((c->Requires & g.Group) && !(p_.settingsGiven & g.Group)) {
        p_.error = std::string(c->Option) + " needs " + std::string(g.Needed);
        return;
      }
    }
    if (c->Run != ConvertFiles && !p_.invocation.files.empty()) {
      p_.error = "unexpected argument " + p_.invocation.files.front();
    }
  }

  const std::vector<std::string>& args_;
  std::size_t next_ = 0;
  bool optionsEnd_ = false;
  bool stop_ = false;
  Parsed p_;
};

Parsed Parse(const std::vector<std::string>& args) { return Parser(args).Run(); }

}  // namespace

// Takes decimal digits with an optional minus and nothing around them: from_chars skips no spaces
// and accepts no plus sign. 12a stops before the end and gives none, as does 2147483648, which
// overflows 32 bits.
std::optional<std::int32_t> ParseId(const std::string& text) {
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

int Cli::Fail(const std::string& message) {
  err << "verbena-cli: " << message << "\n" << std::flush;
  return kFailed;
}

int Cli::UsageError(const std::string& message) {
  err << "verbena-cli: " << message << "\nTry 'verbena-cli --help'.\n" << std::flush;
  return kUsage;
}

const T_KArr* Cli::Find(std::int32_t id) {
  const T_KArr* t = set.FindById(id);
  if (!t) Fail("no table with id " + std::to_string(id) + " in " + store.Path());
  return t;
}

// A notice alone is no failure: it is printed, and the status depends on Error only.
int Cli::Save() {
  const StoreLocation::Saved saved = store.Save(set);
  if (!saved.Notice.empty()) err << "verbena-cli: " << saved.Notice << "\n" << std::flush;
  return saved.Error.empty() ? kOk : Fail(saved.Error);
}

int Cli::Print(const std::string& bytes) {
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Buffered bytes may fail only when they are passed on; without the flush, a full disk could
  // show up after kOk was returned.
  out.flush();
  return out ? kOk : kFailed;
}

}  // namespace cli

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const StoreLocation& defaultStore) {
  using namespace cli;
  const Parsed parsed = Parse(args);
  const Invocation& o = parsed.invocation;
  StoreLocation store = o.store ? StoreLocation(AbsolutePath(*o.store), {}) : defaultStore;
  Cli cli(o, out, err, std::move(store));
  if (!parsed.error.empty()) return cli.UsageError(parsed.error);
  // An empty name names no file: refused like a store that is not a regular file.
  if (o.store && o.store->empty()) return cli.Fail("--store names no file (the name is empty)");
  const Command& command = *parsed.command;
  if (command.Store == StoreUse::None) return command.Run(cli);

  // A change is read, made and saved under the store's lock, so that runs side by side each see
  // the tables the one before saved.
  StoreLock lock;
  if (command.Store == StoreUse::Changes || command.Store == StoreUse::Creates) {
    lock = cli.store.Hold([&] {
      err << "verbena-cli: waiting for " << cli.store.Path() << ", which another program is changing\n" << std::flush;
    });
    // Never a change without the lock: another run could save over it.
    if (!lock.Held()) return cli.Fail(lock.Problem() + "; the store is not changed");
  }
  StoreRead read = cli.store.Read();
  cli.set = std::move(read.Set);
  cli.set.AddBuiltinTables();  // listed and used with the stored ones, never saved
  bool failed = false;
  if (read.Condition != StoreRead::State::Whole) {
    // Reported once, before anything is done; a missing store is no fault where one is made.
    const bool missingIsFine = read.Condition == StoreRead::State::Missing && command.Store == StoreUse::Creates;
    if (!missingIsFine) {
      cli.Fail(read.Problem);
      if (command.Store != StoreUse::Shows || read.Condition == StoreRead::State::Missing) return kFailed;
      failed = true;
    }
  }
  const int status = command.Run(cli);
  return failed && status == kOk ? kFailed : status;
}

}  // namespace verbena
