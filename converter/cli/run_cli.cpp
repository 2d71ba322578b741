#include "cli/run_cli.h"

#include <charconv>
#include <string_view>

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
    "                    letter case ignored, several patterns separated by ';'); Ctrl+C stops\n"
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

// The options that go with commands.
enum Setting : unsigned { kName = 1, kRaw = 2, kConversion = 4 };

// How a command needs the store.
enum class StoreUse {
  None,     // not at all
  Shows,    // reads it, and shows what a damaged store still holds (then fails)
  Reads,    // reads it; a missing or damaged store fails the command
  Changes,  // reads and saves it; the same
  Creates,  // reads and saves it; a missing store is made
};

struct Command {
  std::string_view Option;
  int Values;         // values after the option
  bool IdFirst;       // the first value is a table id
  unsigned Settings;  // the options that go with it
  StoreUse Store;
  int (*Run)(Cli&);
};

// The commands of verbena-cli; exactly one is given.
constexpr Command kCommands[] = {
    {"--list", 0, false, kRaw, StoreUse::Shows, ListTables},
    {"--show", 1, true, kRaw, StoreUse::Shows, ShowPairs},
    {"--table", 1, true, kConversion, StoreUse::Reads, ConvertFiles},
    {"--import-pairs", 1, false, kName | kRaw, StoreUse::Creates, ImportPairs},
    {"--export-pairs", 2, true, kRaw, StoreUse::Reads, ExportPairs},
    {"--copy", 1, true, kName, StoreUse::Changes, CopyTable},
    {"--import", 1, false, 0, StoreUse::Creates, ImportStore},
    {"--export", 1, false, 0, StoreUse::Reads, ExportStore},
    {"--delete", 1, true, 0, StoreUse::Changes, DeleteTable},
    {"--version", 0, false, 0, StoreUse::None, Version},
    {"--help", 0, false, 0, StoreUse::None, Help},
};

struct SettingOption {
  std::string_view Option;
  Setting Group;  // 0: goes with every command
  void (*Set)(Invocation&, std::string value);
  bool TakesValue = true;
};

constexpr SettingOption kSettings[] = {
    {"--store", Setting{0}, [](Invocation& o, std::string v) { o.store = std::move(v); }},
    {"--name", kName, [](Invocation& o, std::string v) { o.name = std::move(v); }},
    {"--raw", kRaw, [](Invocation& o, std::string) { o.raw = true; }, false},
    {"--reverse", kConversion, [](Invocation& o, std::string) { o.reverse = true; }, false},
    {"--backup", kConversion, [](Invocation& o, std::string) { o.backup = true; }, false},
    {"--no-iso-tag", kConversion, [](Invocation& o, std::string) { o.noIsoTag = true; }, false},
    {"--to", kConversion, [](Invocation& o, std::string v) { o.to = std::move(v); }},
    {"--tree", kConversion, [](Invocation& o, std::string v) { o.tree = std::move(v); }},
    {"--pattern", kConversion, [](Invocation& o, std::string v) { o.pattern = std::move(v); }},
    {"--force", kConversion, [](Invocation& o, std::string) { o.force = true; }, false},
    {"--check", kConversion, [](Invocation& o, std::string) { o.check = true; }, false},
};

// --check without --table: a look at the files only.
constexpr Command kCheckWithoutTable = {"--check", 0, false, kConversion, StoreUse::Reads, ConvertFiles};

struct Parsed {
  Invocation invocation;
  const Command* command = nullptr;
  unsigned settingsGiven = 0;
  std::string error;  // a usage error
};

Parsed Parse(const std::vector<std::string>& args) {
  Parsed p;
  Invocation& o = p.invocation;
  bool optionsEnd = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (optionsEnd || a.empty() || a[0] != '-' || a == "-") {
      o.files.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnd = true;
      continue;
    }
    const std::string_view name = a == "-h" ? std::string_view("--help") : std::string_view(a);
    if (const auto* c = std::find_if(std::begin(kCommands), std::end(kCommands),
                                     [&](const Command& c) { return c.Option == name; });
        c != std::end(kCommands)) {
      if (c->Store == StoreUse::None) {  // --help and --version answer whatever else is given
        p = Parsed{};
        p.command = c;
        return p;
      }
      if (p.command) {
        p.error = "give one command at a time";
        continue;
      }
      p.command = c;
      o.command = a;
      for (int v = 0; v < c->Values; ++v) {
        if (i + 1 >= args.size() || args[i + 1].empty()) {
          if (p.error.empty()) p.error = a + " needs a valid value";
          break;
        }
        o.values.push_back(args[++i]);
      }
      if (p.error.empty() && c->IdFirst && !o.values.empty() && !ParseId(o.values[0])) {
        p.error = a + " needs a valid value";
      }
      continue;
    }
    const auto* s =
        std::find_if(std::begin(kSettings), std::end(kSettings), [&](const SettingOption& s) { return s.Option == a; });
    if (s == std::end(kSettings)) {
      p.error = "unknown option " + a;
      return p;
    }
    std::string value;
    if (s->TakesValue) {
      if (i + 1 >= args.size()) {
        if (p.error.empty()) p.error = a + " needs a valid value";
        continue;
      }
      value = args[++i];
    }
    s->Set(o, std::move(value));
    p.settingsGiven |= s->Group;
  }
  if (!p.error.empty()) return p;
  if (!p.command && o.check) p.command = &kCheckWithoutTable;
  if (!p.command) {
    p.error = "no command given";
    return p;
  }
  const unsigned misplaced = p.settingsGiven & ~p.command->Settings;
  if (misplaced & kConversion) {
    p.error = "--reverse, --backup, --to, --no-iso-tag, --force, --check, --tree and --pattern go with --table";
  } else if ((misplaced & kName) || ((p.command->Settings & kName) && !o.name)) {
    p.error = "--name goes with --import-pairs and --copy";
  } else if (misplaced & kRaw) {
    p.error = "--raw goes with --list, --show, --import-pairs and --export-pairs";
  } else if (p.command->Run != ConvertFiles && !o.files.empty()) {
    p.error = "unexpected argument " + o.files.front();
  }
  return p;
}

}  // namespace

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

int Cli::Save() {
  const StoreLocation::Saved saved = store.Save(set);
  if (!saved.Notice.empty()) err << "verbena-cli: " << saved.Notice << "\n" << std::flush;
  return saved.Error.empty() ? kOk : Fail(saved.Error);
}

int Cli::Print(const std::string& bytes) {
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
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
