// verbena-cli's table commands: listing, showing, pair files, copies, imports, exports, deletes.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/cli_context.h"
#include "cli/console_text.h"
#include "engine/file_names.h"

namespace verbena::cli {

namespace {

// Each command here works on the tables RunCli has already loaded into cli.set, and its ids have
// passed ParseId in the parser, which is why the optionals are dereferenced unchecked. Listing,
// showing and exporting only read the set. The commands that change it edit it in memory and then
// call cli.Save, with RunCli holding the store's lock throughout, so a failure before the save
// leaves the store file as it was. PairsText writes the line format that ImportPairs reads back,
// provided both runs agree on --raw.
std::string PairsText(const T_KArr& table, bool raw) {
  std::string out;
  for (const T_KonS& pair : table.Pairs()) {
    // ShowText writes a tab or line end inside a text as an escape, so the bare tab and newline
    // added here can only be separators.
    out += ShowText(pair.FromText, raw) + '\t' + ShowText(pair.ToText, raw) + '\n';
  }
  return out;
}

// The whole of a regular file; none, with the reason in `error`, when it can't be read.
std::optional<std::string> ReadWholeFile(const std::string& path, std::string& error) {
  const int fd = OpenRegularFile(path, O_RDONLY);
  if (fd < 0) {
    // The reason is taken before close below, which may overwrite errno.
    error = ErrorText(errno);
    return std::nullopt;
  }
  std::string data;
  char block[65536];
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    // A signal that arrives before any byte is read is no failure; the read is repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = ErrorText(errno);
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    data.append(block, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return data;
}

}  // namespace

int ListTables(Cli& cli) {
  std::string out;
  for (int i = 0; i < cli.set.Count(); ++i) {
    const T_KArr& t = cli.set.Table(i);
    out += std::to_string(t.Id) + '\t' + std::to_string(t.PairCount()) + '\t' + ShowText(t.Name, cli.args.raw);
    // A built-in table converts by iconv: it has no pairs, and it can't be changed.
    out += t.Builtin == BuiltinTable::None ? "\n" : "\tbuilt in\n";
  }
  return cli.Print(out);
}

// With a damaged store this still prints what could be read, and RunCli then turns the success
// into status 1.
int ShowPairs(Cli& cli) {
  const T_KArr* t = cli.Find(*ParseId(cli.args.values[0]));
  if (!t) return kFailed;
  return cli.Print(PairsText(*t, cli.args.raw));
}

int ExportPairs(Cli& cli) {
  const T_KArr* t = cli.Find(*ParseId(cli.args.values[0]));
  if (!t) return kFailed;
  const std::string& file = cli.args.values[1];
  const std::string text = PairsText(*t, cli.args.raw);
  // The callback only supplies the bytes; a failure comes back as the result of ReplaceFile.
  std::optional<FileError> error = ReplaceFile(file, [&](FileSink& sink) -> std::optional<FileError> {
    sink.Put(text);
    return std::nullopt;
  });
  if (error) return cli.Fail("can't write " + file + ": " + error->Detail);
  return kOk;
}

int ImportPairs(Cli& cli) {
  const std::string& file = cli.args.values[0];
  std::string readError;
  const std::optional<std::string> read = ReadWholeFile(file, readError);
  if (!read) return cli.Fail("can't read " + file + ": " + readError);
  const std::string& data = *read;
  const std::string name = TrimControl(*cli.args.name);
  // The parser accepts an empty --name, so a name that is empty or trims to nothing is caught
  // here, with status 2.
  if (name.empty()) return cli.UsageError("--name needs a table name");
  std::string error;
  const std::optional<std::string> storedName = ReadShownText(name, cli.args.raw, error);
  if (!storedName) return cli.Fail("--name: " + error);
  auto table = std::make_unique<T_KArr>(0, *storedName);
  std::size_t start = 0;
  // Blank lines are counted too, so a reported number matches the line in the file. A last line
  // without a newline ends at data.size(), and start then passes the end and stops the loop.
  for (int lineNo = 1; start < data.size(); ++lineNo) {
    std::size_t end = data.find('\n', start);
    if (end == std::string::npos) end = data.size();
    std::string line = data.substr(start, end - start);
    start = end + 1;
    // Files with CRLF line ends are accepted; a CR that belongs to a text is written as an escape
    // and so is not lost here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    // The first tab divides the line: "ab", tab, "c" gives tab = 2, from "ab" and to "c".
    const std::size_t tab = line.find('\t');
    const std::string where = file + ":" + std::to_string(lineNo) + ": ";
    if (tab == std::string::npos) return cli.Fail(where + "no tab between the two texts");
    auto from = ReadShownText(line.substr(0, tab), cli.args.raw, error);
    // The second text is read only when the first was good, so error still tells what was wrong
    // with the first.
    auto to = from ? ReadShownText(line.substr(tab + 1), cli.args.raw, error) : std::nullopt;
    if (!from || !to) return cli.Fail(where + error);
    table->AddPair(std::move(*from), std::move(*to));
  }
  // Named exactly as asked: a clashing name is the user's choice, as in the editor.
  const std::int32_t id = cli.set.NextId();
  table->Id = id;
  cli.set.Append(std::move(table));
  // The id is printed only after a successful save, so a script never receives the id of a table
  // that was not stored.
  if (int rc = cli.Save(); rc != kOk) return rc;
  return cli.Print(std::to_string(id) + "\n");
}

int CopyTable(Cli& cli) {
  const T_KArr* t = cli.Find(*ParseId(cli.args.values[0]));
  if (!t) return kFailed;
  const std::string name = TrimControl(*cli.args.name);
  if (name.empty()) return cli.UsageError("--name needs a table name");
  std::string error;
  // The name is always read as not raw, because --copy does not take --raw.
  const std::optional<std::string> storedName = ReadShownText(name, false, error);
  if (!storedName) return cli.Fail("--name: " + error);
  std::unique_ptr<T_KArr> copy = t->CloneTable();
  copy->Name = *storedName;
  const std::int32_t id = cli.set.AddCopy(std::move(copy));
  if (int rc = cli.Save(); rc != kOk) return rc;
  return cli.Print(std::to_string(id) + "\n");
}

int ImportStore(Cli& cli) {
  const std::string& file = cli.args.values[0];
  std::optional<T_Konv> other = ReadImportFile(file);
  // errno must still be the one ReadImportFile left, so no other call may come between.
  if (!other) return cli.Fail("can't read " + file + ": " + ErrorText(errno));
  if (!cli.set.MergeImport(*other)) return cli.Fail("no tables found in " + file);
  if (int rc = cli.Save(); rc != kOk) return rc;
  return cli.Print(std::to_string(other->Count()) + " tables imported\n");
}

int ExportStore(Cli& cli) {
  const std::string& chosen = cli.args.values[0];
  // The extension is replaced, so "tables" becomes "tables.MV32Dta"; a path that ends in a
  // directory has no name to give it.
  const std::string name = chosen.substr(chosen.rfind('/') + 1);
  // Without a slash, rfind gives npos and adding 1 wraps to 0, so the whole path is the name;
  // "out/" leaves an empty one.
  if (name.empty() || name == "." || name == "..") {
    return cli.Fail(chosen + " names a directory; --export needs a file name");
  }
  const std::string target = ExportFileName(chosen);
  if (const std::string error = SaveStoreFile(target, cli.set); !error.empty()) return cli.Fail(error);
  // The name written is printed because it can differ from the one given.
  return cli.Print(target + "\n");
}

int DeleteTable(Cli& cli) {
  const std::int32_t id = *ParseId(cli.args.values[0]);
  const T_KArr* table = cli.Find(id);
  if (!table) return kFailed;
  if (table->Builtin != BuiltinTable::None)
    return cli.Fail("table " + std::to_string(id) + " is built in: it can't be deleted");
  cli.set.DeleteById(id);
  return cli.Save();
}

}  // namespace verbena::cli
