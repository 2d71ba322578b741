// verbena-cli: the console front end of Verbena's engine, for scripts and whole sites.
//
// Texts of the tables (names, pairs) are Windows-1250 bytes; they are printed and read as they
// are, never recoded.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "engine/conversion_engine.h"
#include "tables/tcstream.h"

namespace {

using namespace verbena;

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

const char* const kUsageText =
    "Usage:\n"
    "  verbena-cli [--store FILE] --list\n"
    "  verbena-cli [--store FILE] --show ID\n"
    "  verbena-cli [--store FILE] --table ID [--reverse] [--backup] [--to DIR] [--no-iso-tag] FILE...\n"
    "  verbena-cli [--store FILE] --table ID [options] --tree DIR --pattern PATTERN\n"
    "  verbena-cli [--store FILE] --import-pairs FILE --name NAME\n"
    "  verbena-cli [--store FILE] --export-pairs ID FILE\n"
    "  verbena-cli [--store FILE] --copy ID --name NAME\n"
    "  verbena-cli [--store FILE] --import STORE\n"
    "  verbena-cli [--store FILE] --export FILE\n"
    "  verbena-cli [--store FILE] --delete ID\n"
    "\n"
    "Converts text and HTML files by the tables of a table store, as the Verbena window does\n"
    "with its warnings and confirmations off.\n"
    "\n"
    "  --store FILE      the table store (default: \"Tablice konwersji.MV32Dta\" beside the program)\n"
    "  --list            one line per table: id, tab, number of pairs, tab, name\n"
    "  --show ID         the pairs of a table, one line each: from text, tab, to text\n"
    "                    (backslash, tab, CR and LF written as \\\\, \\t, \\r, \\n)\n"
    "  --table ID        convert FILE... (or the tree) with that table\n"
    "  --reverse         de-convert: every pair from its to text to its from text\n"
    "  --backup          keep each previous file under its \".BAK\" name\n"
    "  --to DIR          write the results into DIR (a taken name gets a new \".TMP\" name);\n"
    "                    the files themselves stay, unless --backup moves them to \".BAK\";\n"
    "                    with --tree, DIR lies outside the tree and gets every result itself\n"
    "  --no-iso-tag      insert no ISO-8859-2 meta tag into HTML files\n"
    "  --tree DIR        every file below DIR whose name matches --pattern (wildcards * and ?)\n"
    "  --import-pairs F  a new table named --name from F, pairs written as --show prints them\n"
    "  --export-pairs ID F\n"
    "                    the pairs of a table into F, as --show prints them\n"
    "  --copy ID         a copy of a table named --name (\"(kopia N)\" added when the name exists)\n"
    "  --import STORE    add the tables of another store (clashing names get \"(import N) \")\n"
    "  --export FILE     write all tables to FILE, extension \".MV32Dta\"\n"
    "  --delete ID       remove a table\n"
    "\n"
    "Texts of the tables are Windows-1250 bytes, printed and read as they are.\n"
    "Exit status: 0 when everything was done, 1 when any file was left alone or any command\n"
    "failed, 2 for a usage error.\n";

struct Options {
  std::string store;
  std::vector<std::string> commands;  // the command options given, for "only one" checks
  bool list = false;
  std::optional<std::int32_t> show, table, exportPairsId, deleteId, copyId;
  std::string exportPairsFile, importPairs, name, importStore, exportStore;
  bool reverse = false, backup = false, noIsoTag = false;
  bool hasName = false;
  std::optional<std::string> to, tree, pattern;
  std::vector<std::string> files;
};

int UsageError(const std::string& message) {
  std::fprintf(stderr, "verbena-cli: %s\n%s", message.c_str(), "Try 'verbena-cli --help'.\n");
  return kUsage;
}

int Failure(const std::string& message) {
  std::fprintf(stderr, "verbena-cli: %s\n", message.c_str());
  return kFailed;
}

std::optional<std::int32_t> ParseId(const std::string& text) {
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// True when directory `inner` is `outer` or lies below it (links resolved).
bool Within(const std::string& inner, const std::string& outer) {
  char* a = ::realpath(inner.c_str(), nullptr);
  char* b = ::realpath(outer.c_str(), nullptr);
  bool within = false;
  if (a && b) {
    const std::string in = a, out = b;
    within = in == out || in.starts_with(out == "/" ? out : out + "/");
  }
  std::free(a);
  std::free(b);
  return within;
}

std::string Escape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default: out += c;
    }
  }
  return out;
}

std::optional<std::string> Unescape(const std::string& text, std::string& error) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) {
      error = "a backslash at the end of a text";
      return std::nullopt;
    }
    switch (text[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case 'n': out += '\n'; break;
      default:
        error = std::string("unknown escape \\") + text[i];
        return std::nullopt;
    }
  }
  return out;
}

std::string PairsText(const T_KArr& table) {
  std::string out;
  for (const T_KonS& pair : table.Pairs()) {
    out += Escape(pair.FromText) + '\t' + Escape(pair.ToText) + '\n';
  }
  return out;
}

bool WriteStdout(const std::string& bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
}

// The console's side of the engine: settings from the command line, nothing ever asked, one line
// on standard error for every file left alone, progress of a tree run when that is a terminal.
class ConsoleHost : public ConverterHost {
 public:
  explicit ConsoleHost(EngineSettings settings)
      : settings_(std::move(settings)), terminal_(::isatty(STDERR_FILENO) == 1) {}

  EngineSettings ReadSettings() override { return settings_; }
  bool AskYesNo(const std::string&, const std::string&, MessageIcon) override { return false; }
  void SetStatus(const std::string&) override {}
  void SetWaitCursor(bool) override {}
  void Beep() override {}
  void ProcessEvents() override {}
  void SetWindowEnabled(bool) override {}
  void ShowNewBackups() override {}

  void ReportTreeProgress(const TreeProgress& p) override {
    if (!terminal_) return;
    // A few times a second is enough to watch, and one terminal line is all it takes.
    const auto now = std::chrono::steady_clock::now();
    if (progressShown_ && now - lastProgress_ < std::chrono::milliseconds(100)) return;
    lastProgress_ = now;
    char counts[128];
    std::snprintf(counts, sizeof counts, "%zu directories, %zu converted, %zu left alone: ",
                  p.DirectoriesWalked, p.FilesConverted, p.FilesLeftAlone);
    std::string line = counts;
    const std::size_t room = TerminalWidth() > line.size() + 4 ? TerminalWidth() - line.size() - 1 : 3;
    if (p.CurrentDirectory.size() > room) {
      line += "..." + p.CurrentDirectory.substr(p.CurrentDirectory.size() - (room - 3));
    } else {
      line += p.CurrentDirectory;
    }
    std::fprintf(stderr, "\r\033[K%s", line.c_str());
    std::fflush(stderr);
    progressShown_ = true;
  }

  void FileFinished(const FileResult& r) override {
    if (r.Outcome == FileOutcome::Converted) return;
    EndProgress();
    std::string line = "verbena-cli: " + r.Path + ": " + std::string(OutcomeText(r.Outcome));
    if (!r.Detail.empty()) line += " (" + r.Detail + ")";
    std::fprintf(stderr, "%s\n", line.c_str());
  }

  void DirectoryUnreadable(const std::string& path, const std::string& reason) override {
    EndProgress();
    std::fprintf(stderr, "verbena-cli: %s: directory left alone: can't be read (%s)\n", path.c_str(),
                 reason.c_str());
  }

  void EndProgress() {
    if (progressShown_) std::fputs("\r\033[K", stderr);
    progressShown_ = false;
  }

 private:
  static std::size_t TerminalWidth() {
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 20) return size.ws_col;
    return 80;
  }

  EngineSettings settings_;
  bool terminal_;
  bool progressShown_ = false;
  std::chrono::steady_clock::time_point lastProgress_{};
};

int Convert(const Options& o, T_Konv& set) {
  if (!set.FindById(*o.table)) return Failure("no table with id " + std::to_string(*o.table) + " in " + o.store);
  EngineSettings settings;
  settings.SelectedTableId = *o.table;
  settings.Backup = o.backup;
  settings.WarnBeforeOverwrite = false;
  settings.ConfirmEveryFile = false;
  settings.CopyToDirectory = o.to.has_value();
  if (o.to) settings.DestinationDirectory = AbsolutePath(*o.to);
  settings.AddIsoTag = !o.noIsoTag;
  ConsoleHost host(settings);
  ConversionEngine engine(set, host);
  const Direction direction = o.reverse ? Direction::Deconvert : Direction::Convert;
  BatchSummary summary;
  if (o.tree) {
    summary = engine.ConvertTree(direction, AbsolutePath(*o.tree), *o.pattern);
    host.EndProgress();
  } else {
    for (const std::string& file : o.files) {
      if (engine.ConvertFile(AbsolutePath(file), direction).Outcome == FileOutcome::Converted) {
        ++summary.Converted;
      } else {
        ++summary.LeftAlone;
      }
    }
  }
  return summary.LeftAlone == 0 ? kOk : kFailed;
}

int Save(const std::string& store, const T_Konv& set) {
  const std::string error = SaveStoreFile(store, set);
  return error.empty() ? kOk : Failure(error);
}

// The whole of a regular file; none, with the reason in `error`, when it can't be read.
std::optional<std::string> ReadWholeFile(const std::string& path, std::string& error) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file";
    return std::nullopt;
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  std::string data;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) data.append(buffer, n);
  const bool failed = std::ferror(file) != 0;
  if (failed) error = std::strerror(errno);
  std::fclose(file);
  if (failed) return std::nullopt;
  return data;
}

// Writes `data` as the whole of the file; false, with the reason in `error`, when that fails.
bool WriteWholeFile(const std::string& path, const std::string& data, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(data.data(), 1, data.size(), file) == data.size() && std::fflush(file) == 0;
  if (!ok) error = std::strerror(errno);
  if (std::fclose(file) != 0 && ok) {
    error = std::strerror(errno);
    ok = false;
  }
  return ok;
}

int ImportPairs(const Options& o, T_Konv& set) {
  std::string readError;
  const std::optional<std::string> read = ReadWholeFile(o.importPairs, readError);
  if (!read) return Failure("can't read " + o.importPairs + ": " + readError);
  const std::string& data = *read;
  const std::string name = TrimControl(o.name);
  if (name.empty()) return UsageError("--name needs a table name");
  auto table = std::make_unique<T_KArr>(0, name);
  std::size_t start = 0;
  for (int lineNo = 1; start < data.size(); ++lineNo) {
    std::size_t end = data.find('\n', start);
    if (end == std::string::npos) end = data.size();
    std::string line = data.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const std::size_t tab = line.find('\t');
    const std::string where = o.importPairs + ":" + std::to_string(lineNo) + ": ";
    if (tab == std::string::npos) return Failure(where + "no tab between the two texts");
    std::string error;
    auto from = Unescape(line.substr(0, tab), error);
    auto to = from ? Unescape(line.substr(tab + 1), error) : std::nullopt;
    if (!from || !to) return Failure(where + error);
    table->AddPair(std::move(*from), std::move(*to));
  }
  // Named exactly as asked: a clashing name is the user's choice, as in the editor.
  const std::int32_t id = set.NextId();
  table->Id = id;
  set.Append(std::move(table));
  if (int rc = Save(o.store, set); rc != kOk) return rc;
  return WriteStdout(std::to_string(id) + "\n") ? kOk : kFailed;
}

int Run(const Options& o) {
  T_Konv set = LoadStoreFile(o.store);
  const bool storeExists = FileExists(o.store);
  auto find = [&](std::int32_t id) -> const T_KArr* {
    const T_KArr* t = set.FindById(id);
    if (!t) Failure("no table with id " + std::to_string(id) + " in " + o.store);
    return t;
  };
  if (o.list) {
    if (!storeExists) std::fprintf(stderr, "verbena-cli: no table store at %s\n", o.store.c_str());
    std::string out;
    for (int i = 0; i < set.Count(); ++i) {
      const T_KArr& t = set.Table(i);
      out += std::to_string(t.Id) + '\t' + std::to_string(t.PairCount()) + '\t' + t.Name + '\n';
    }
    return WriteStdout(out) ? kOk : kFailed;
  }
  if (o.show) {
    const T_KArr* t = find(*o.show);
    if (!t) return kFailed;
    return WriteStdout(PairsText(*t)) ? kOk : kFailed;
  }
  if (o.table) return Convert(o, set);
  if (!o.importPairs.empty()) return ImportPairs(o, set);
  if (o.exportPairsId) {
    const T_KArr* t = find(*o.exportPairsId);
    if (!t) return kFailed;
    std::string writeError;
    if (!WriteWholeFile(o.exportPairsFile, PairsText(*t), writeError)) {
      return Failure("can't write " + o.exportPairsFile + ": " + writeError);
    }
    return kOk;
  }
  if (!o.importStore.empty()) {
    std::optional<T_Konv> other = ReadImportFile(o.importStore);
    if (!other) return Failure("can't open " + o.importStore + ": " + std::strerror(errno));
    if (!set.MergeImport(*other)) return Failure("no tables found in " + o.importStore);
    if (int rc = Save(o.store, set); rc != kOk) return rc;
    return WriteStdout(std::to_string(other->Count()) + " tables imported\n") ? kOk : kFailed;
  }
  if (!o.exportStore.empty()) {
    // The extension is replaced, so "tables" becomes "tables.MV32Dta"; a path that ends in a
    // directory has no name to give it.
    const std::string name = o.exportStore.substr(o.exportStore.rfind('/') + 1);
    if (name.empty() || name == "." || name == "..") {
      return Failure(o.exportStore + " names a directory; --export needs a file name");
    }
    const std::string target = ExportFileName(o.exportStore);
    if (int rc = Save(target, set); rc != kOk) return rc;
    return WriteStdout(target + "\n") ? kOk : kFailed;
  }
  if (o.copyId) {
    const T_KArr* t = find(*o.copyId);
    if (!t) return kFailed;
    const std::string name = TrimControl(o.name);
    if (name.empty()) return UsageError("--name needs a table name");
    std::unique_ptr<T_KArr> copy = t->CloneTable();
    copy->Name = name;
    const std::int32_t id = set.AddCopy(std::move(copy));
    if (int rc = Save(o.store, set); rc != kOk) return rc;
    return WriteStdout(std::to_string(id) + "\n") ? kOk : kFailed;
  }
  if (o.deleteId) {
    if (!find(*o.deleteId)) return kFailed;
    set.DeleteById(*o.deleteId);
    return Save(o.store, set);
  }
  return UsageError("no command given");
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::vector<std::string> args(argv + 1, argv + argc);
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
    if (a == "--help" || a == "-h") {
      std::fputs(kUsageText, stdout);
      return kOk;
    }
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    auto idValue = [&](std::optional<std::int32_t>& out) {
      std::string text;
      if (!value(text)) return false;
      out = ParseId(text);
      return out.has_value();
    };
    std::string text;
    bool ok = true;
    if (a == "--store") {
      ok = value(o.store);
    } else if (a == "--list") {
      o.list = true;
      o.commands.push_back(a);
    } else if (a == "--show") {
      ok = idValue(o.show);
      o.commands.push_back(a);
    } else if (a == "--table") {
      ok = idValue(o.table);
      o.commands.push_back(a);
    } else if (a == "--import-pairs") {
      ok = value(o.importPairs) && !o.importPairs.empty();
      o.commands.push_back(a);
    } else if (a == "--export-pairs") {
      ok = idValue(o.exportPairsId) && value(o.exportPairsFile) && !o.exportPairsFile.empty();
      o.commands.push_back(a);
    } else if (a == "--import") {
      ok = value(o.importStore) && !o.importStore.empty();
      o.commands.push_back(a);
    } else if (a == "--export") {
      ok = value(o.exportStore) && !o.exportStore.empty();
      o.commands.push_back(a);
    } else if (a == "--delete") {
      ok = idValue(o.deleteId);
      o.commands.push_back(a);
    } else if (a == "--copy") {
      ok = idValue(o.copyId);
      o.commands.push_back(a);
    } else if (a == "--name") {
      ok = value(o.name);
      o.hasName = true;
    } else if (a == "--reverse") {
      o.reverse = true;
    } else if (a == "--backup") {
      o.backup = true;
    } else if (a == "--no-iso-tag") {
      o.noIsoTag = true;
    } else if (a == "--to") {
      ok = value(text);
      o.to = text;
    } else if (a == "--tree") {
      ok = value(text);
      o.tree = text;
    } else if (a == "--pattern") {
      ok = value(text);
      o.pattern = text;
    } else {
      return UsageError("unknown option " + a);
    }
    if (!ok) return UsageError(a + " needs a valid value");
  }

  if (o.commands.size() != 1) {
    return UsageError(o.commands.empty() ? "no command given" : "give one command at a time");
  }
  const bool converting = o.table.has_value();
  if (!converting && (o.reverse || o.backup || o.noIsoTag || o.to || o.tree || o.pattern)) {
    return UsageError("--reverse, --backup, --to, --no-iso-tag, --tree and --pattern go with --table");
  }
  if (o.hasName != (!o.importPairs.empty() || o.copyId.has_value())) {
    return UsageError("--name goes with --import-pairs and --copy");
  }
  if (converting) {
    if (o.tree && !o.files.empty()) return UsageError("give either files or --tree");
    if (!o.tree && o.pattern) return UsageError("--pattern goes with --tree");
    if (o.tree && (!o.pattern || TrimControl(*o.pattern).empty())) {
      return UsageError("--tree needs a --pattern");
    }
    if (!o.tree && o.files.empty()) return UsageError("no files to convert");
    if (o.tree && !IsDirectory(*o.tree)) return UsageError(*o.tree + " is not a directory");
    if (o.to && !IsDirectory(*o.to)) return UsageError(*o.to + " is not a directory");
    if (o.tree && o.to && Within(*o.to, *o.tree)) {
      // The walk would come upon the converted copies and convert them a second time.
      return UsageError("--to " + *o.to + " lies inside the --tree directory");
    }
  } else if (!o.files.empty()) {
    return UsageError("unexpected argument " + o.files.front());
  }
  o.store = o.store.empty() ? ProgramStorePath() : AbsolutePath(o.store);
  return Run(o);
}
