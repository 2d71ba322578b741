// verbena-cli on stores and files made here: RunCli in-process, and the real binary where exit
// codes, the split of standard output and error, the default store and signals are the point.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/run_cli.h"
#include "tables/tcstream.h"
#include "testing/scratch_dir.h"

namespace verbena {
namespace {

struct Result {
  int code = -1;
  std::string out, err;
};

std::string Quote(const std::string& arg) {
  std::string q = "'";
  for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

class Cli : public ::testing::Test {
 protected:
  void SetUp() override {
    store_ = Path("store.MV32Dta");
    T_Konv set;
    T_KArr& polish = *set.FindById(set.AddNew("Polskie"));
    polish.AddPair("\xB9", "\xB1");
    polish.AddPair("\x9C", "\xB6");
    T_KArr& odd = *set.FindById(set.AddNew("Dziwne \xB9"));
    odd.AddPair("a\\b\tc", "x\r\ny");
    ASSERT_EQ(SaveStoreFile(store_, set), "");
  }
  std::string Path(const std::string& name) const { return scratch_.Path(name); }
  void Write(const std::string& name, const std::string& bytes) { testing::WriteFile(Path(name), bytes); }
  std::string Read(const std::string& name) const { return testing::ReadFile(Path(name)); }
  bool Exists(const std::string& name) const { return testing::PathExists(Path(name)); }

  // In-process. Without a store given, the store beside the program is the build's and the
  // user's own store lies in this test's directory (and does not exist).
  Result Run(const std::vector<std::string>& args, bool withStore = true) {
    std::vector<std::string> all;
    if (withStore) all = {"--store", store_};
    all.insert(all.end(), args.begin(), args.end());
    std::ostringstream out, err;
    Result r;
    r.code = RunCli(all, out, err, StoreLocation(VERBENA_STORE_FILE, Path("xdg/verbena/user.MV32Dta")));
    r.out = out.str();
    r.err = err.str();
    return r;
  }

  // The binary, with the environment given before it (NAME=value ...) and its own XDG data home.
  Result RunBinary(const std::vector<std::string>& args, bool withStore = true, const std::string& env = {}) {
    std::string command = "env XDG_DATA_HOME=" + Quote(Path("xdg")) + " " + env + " " + Quote(VERBENA_CLI);
    if (withStore) command += " --store " + Quote(store_);
    for (const auto& a : args) command += " " + Quote(a);
    command += " >" + Quote(Path(".out")) + " 2>" + Quote(Path(".err")) + " </dev/null";
    const int status = std::system(command.c_str());
    Result r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Read(".out");
    r.err = Read(".err");
    return r;
  }

  // The tables that come with the program, listed after the stored ones.
  static constexpr int kBuiltinTables = 2;
  inline static const std::string kBuiltinList =
      "2147483600\t0\tCP1250 -> UTF-8\tbuilt in\n2147483601\t0\tISO-8859-2 -> UTF-8\tbuilt in\n";

  static int Lines(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
  }

  testing::ScratchDir scratch_{"verbena-cli"};
  const std::string& dir_ = scratch_.Dir();
  std::string store_;
};

TEST_F(Cli, HelpAndUsageErrors) {
  ASSERT_EQ(::mkdir(Path("sub").c_str(), 0755), 0);
  Result help = Run({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("--table ID"), std::string::npos);

  const std::vector<std::vector<std::string>> bad = {
      {},
      {"--table"},
      {"--table", "x", "f"},
      {"--table", "1"},
      {"--table", "1", "--tree", dir_},
      {"--table", "1", "--tree", dir_, "--pattern", "  "},
      {"--table", "1", "--tree", dir_, "--pattern", "*", "file"},
      {"--table", "1", "--tree", Path("nothing"), "--pattern", "*"},
      {"--table", "1", "--to", Path("nothing"), "f"},
      // Copies inside the tree would be met by the walk and converted again.
      {"--table", "1", "--tree", dir_, "--pattern", "*", "--to", dir_},
      {"--table", "1", "--tree", dir_, "--pattern", "*", "--to", Path("sub")},
      {"--list", "--show", "1"},
      {"--list", "--reverse"},
      {"--list", "stray"},
      {"--frobnicate"},
      {"--import-pairs", "f"},
      {"--show", "1", "--name", "n"},
  };
  for (const auto& args : bad) {
    Result r = Run(args);
    std::string joined;
    for (const auto& a : args) joined += a + " ";
    EXPECT_EQ(r.code, 2) << joined;
    EXPECT_NE(r.err.find("verbena-cli: "), std::string::npos) << joined;
  }
}

// A usage error says what the option wants, and an option typed a little wrong is named right.
TEST_F(Cli, UsageErrorsSayWhatIsWanted) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--table"}, "--table needs a table id (one that --list shows)\n"},
      {{"--table", "x", "f"}, "--table needs a table id (one that --list shows), not 'x'\n"},
      {{"--show"}, "--show needs a table id (one that --list shows)\n"},
      {{"--export-pairs", "1"}, "--export-pairs needs a table id (one that --list shows) and a file name\n"},
      {{"--import-pairs", "f"}, "--import-pairs needs --name NAME (the name of the new table)\n"},
      {{"--copy", "1"}, "--copy needs --name NAME (the name of the new table)\n"},
      {{"--list", "--store"}, "--store needs the name of a table-store file\n"},
      {{"--table", "1", "--tree"}, "--tree needs a folder name\n"},
      {{"--revers"}, "unknown option --revers; did you mean --reverse?\n"},
      {{"--tabel", "1"}, "unknown option --tabel; did you mean --table?\n"},
      {{"--no-iso"}, "unknown option --no-iso; did you mean --no-iso-tag?\n"},
      {{"--frobnicate"}, "unknown option --frobnicate\n"},
  };
  for (const Case& c : cases) {
    Result r = Run(c.args, false);
    EXPECT_EQ(r.code, 2) << c.message;
    EXPECT_EQ(r.err, "verbena-cli: " + c.message + "Try 'verbena-cli --help'.\n");
  }
}

// Names and pair texts go out as UTF-8, or with --raw as the bytes stored; either way with the
// same escapes, so that a name holding a line break can't split a listing line.
TEST_F(Cli, ListAndShowPrintUtf8OrTheRawBytesEscaped) {
  T_Konv set = LoadStoreFile(store_);
  set.Table(0).Name = "Dwie\nlinie\x01";
  set.Table(1).AddPair("\x81", "\xA5");  // a byte Windows-1250 leaves undefined; Ą
  ASSERT_EQ(SaveStoreFile(store_, set), "");
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {{"--list"}, "1\t2\tDwie\\nlinie\\x01\n2\t2\tDziwne \xC4\x85\n" + kBuiltinList},
      {{"--list", "--raw"}, "1\t2\tDwie\\nlinie\\x01\n2\t2\tDziwne \xB9\n" + kBuiltinList},
      {{"--show", "1"}, "\xC4\x85\t\xC2\xB1\n\xC5\x9B\t\xC2\xB6\n"},
      {{"--show", "1", "--raw"}, "\xB9\t\xB1\n\x9C\t\xB6\n"},
      {{"--show", "2"}, "a\\\\b\\tc\tx\\r\\ny\n\\x81\t\xC4\x84\n"},
  };
  for (const Case& c : cases) {
    Result r = Run(c.args);
    EXPECT_EQ(r.code, 0) << c.args[0];
    EXPECT_EQ(r.out, c.out) << c.args[0] << " " << c.args.size();
  }
  Result missing = Run({"--show", "7"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("no table with id 7"), std::string::npos);
}

// The binary: the store beside the program when the user has none of their own; results on
// standard output, messages on standard error, and the exit codes.
TEST_F(Cli, BinaryUsesTheStoreBesideTheProgramAndSplitsItsOutput) {
  Result list = RunBinary({"--list"}, /*withStore=*/false);
  EXPECT_EQ(list.code, 0) << list.err;
  EXPECT_EQ(list.err, "");
  std::vector<std::string> names;
  std::istringstream lines(list.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.ends_with("\tbuilt in")) continue;
    names.push_back(line.substr(line.rfind('\t') + 1));
    EXPECT_NE(line.substr(line.find('\t') + 1, 2), "0\t") << line;
  }
  ASSERT_GE(names.size(), 3u) << list.out;
  EXPECT_EQ(names[0], "CP1250 -> ISO-8859-2");
  EXPECT_TRUE(list.out.starts_with("1\t"));

  Write("b.txt", "\xB9");
  Result r = RunBinary({"--table", "1", Path("b.txt"), Path("gone.txt")});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "verbena-cli: " + Path("gone.txt") + ": left alone: no such file (" + std::strerror(ENOENT) + ")\n");
  EXPECT_EQ(Read("b.txt"), "\xB1\r\n");

  EXPECT_EQ(RunBinary({"--frobnicate"}).code, 2);
  Result version = RunBinary({"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_TRUE(version.out.starts_with("verbena-cli ")) << version.out;
  EXPECT_EQ(version.err, "");

  Result noStore = RunBinary({"--store", Path("nonexistent"), "--list"}, /*withStore=*/false);
  EXPECT_EQ(noStore.code, 1);
  EXPECT_EQ(noStore.out, "");
  EXPECT_NE(noStore.err.find(Path("nonexistent")), std::string::npos) << noStore.err;
}

TEST_F(Cli, ConvertsFilesAndReportsEachOneLeftAlone) {
  Write("a.html", "<html>\r\n<title>\xB9</title>\r\n");
  Write("bin.txt", std::string(40, '\0'));
  Result r = Run({"--table", "1", Path("a.html"), Path("bin.txt"), Path("gone.txt")});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(Lines(r.err), 2) << r.err;
  EXPECT_NE(r.err.find(Path("bin.txt") + ": left alone: not a text file"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(Path("gone.txt") + ": left alone: no such file"), std::string::npos) << r.err;
  EXPECT_EQ(Read("a.html"), "<!-- Converted by Verbena (Koralin, http://koralin.example/) -->\r\n<html>\r\n" +
                                std::string(kMetaTag) + "\r\n<title>\xB1</title>\r\n");

  Write("b.txt", "\xB9\x9C");
  Result ok = Run({"--table", "1", Path("b.txt")});
  EXPECT_EQ(ok.code, 0);
  EXPECT_EQ(ok.err, "");
  EXPECT_EQ(Read("b.txt"), "\xB1\xB6\r\n");

  Result unknown = Run({"--table", "9", Path("b.txt")});
  EXPECT_EQ(unknown.code, 1);
  EXPECT_EQ(Read("b.txt"), "\xB1\xB6\r\n");
}

TEST_F(Cli, OptionsOfAConversion) {
  ASSERT_EQ(::mkdir(Path("out").c_str(), 0755), 0);
  Write("r.txt", "\xB1");
  Write("r.BAK", "old backup");
  EXPECT_EQ(Run({"--table", "1", "--reverse", "--backup", Path("r.txt")}).code, 0);
  EXPECT_EQ(Read("r.txt"), "\xB9\r\n");
  EXPECT_EQ(Read("r.BAK"), "old backup");
  EXPECT_EQ(Read("r~1.BAK"), "\xB1");

  Write("n.html", "<html>\r\n<title>t</title>");
  EXPECT_EQ(Run({"--table", "1", "--no-iso-tag", "--to", Path("out"), Path("n.html")}).code, 0);
  EXPECT_EQ(Read("n.html"), "<html>\r\n<title>t</title>");
  EXPECT_EQ(Read("out/n.html"),
            "<!-- Converted by Verbena (Koralin, http://koralin.example/) -->\r\n<html>\r\n<title>t</title>\r\n");
}

TEST_F(Cli, TreeRun) {
  ASSERT_EQ(::mkdir(Path("site").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(Path("site/sub").c_str(), 0755), 0);
  Write("site/a.html", "\xB9");
  Write("site/sub/b.HTML", "\x9C");
  Write("site/sub/c.txt", "\xB9");
  Result r = Run({"--table", "1", "--tree", Path("site"), "--pattern", "*.html"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err, "");  // not a terminal: no progress
  EXPECT_EQ(Read("site/a.html"), "\xB1\r\n");
  EXPECT_EQ(Read("site/sub/b.HTML"), "\xB6\r\n");
  EXPECT_EQ(Read("site/sub/c.txt"), "\xB9");

  Write("site/sub/bin.html", std::string(40, '\x01'));
  Result partly = Run({"--table", "1", "--tree", Path("site"), "--pattern", "*.html"});
  EXPECT_EQ(partly.code, 1);
  EXPECT_EQ(Lines(partly.err), 1) << partly.err;
}

// The Polish-letter table of the store beside the program, over a tree with sub-directories:
// converting gives the ISO-8859-2 bytes, de-converting gives back the file byte for byte.
TEST_F(Cli, ShippedPolishTableConvertsATreeAndBackExactly) {
  Result list = Run({"--list"}, /*withStore=*/false);
  std::string id;
  std::istringstream lines(list.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.ends_with("\tPolskie litery CP1250 <-> ISO-8859-2")) id = line.substr(0, line.find('\t'));
  }
  ASSERT_FALSE(id.empty()) << list.out;

  // "Ząś Źź ŚĄ żłó": the first letters differ between the code pages, the last three do not.
  const std::string cp1250 = "Z\xB9\x9C \x8F\x9F \x8C\xA5 \xBF\xB3\xF3";
  const std::string iso = "Z\xB1\xB6 \xAC\xBC \xA6\xA1 \xBF\xB3\xF3";
  ASSERT_EQ(::mkdir(Path("site").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(Path("site/sub").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(Path("site/sub/deeper").c_str(), 0755), 0);
  Write("site/a.txt", cp1250 + "\r\n" + cp1250 + "\r\n");
  Write("site/sub/deeper/b.TXT", cp1250 + "\r\n");
  const std::vector<std::string> tree = {"--tree", Path("site"), "--pattern", "*.txt"};
  auto withTree = [&](std::vector<std::string> args) {
    args.insert(args.end(), tree.begin(), tree.end());
    return Run(args, /*withStore=*/false);
  };
  Result converted = withTree({"--table", id});
  EXPECT_EQ(converted.code, 0) << converted.err;
  EXPECT_EQ(Read("site/a.txt"), iso + "\r\n" + iso + "\r\n");
  EXPECT_EQ(Read("site/sub/deeper/b.TXT"), iso + "\r\n");

  Result back = withTree({"--table", id, "--reverse"});
  EXPECT_EQ(back.code, 0) << back.err;
  EXPECT_EQ(Read("site/a.txt"), cp1250 + "\r\n" + cp1250 + "\r\n");
  EXPECT_EQ(Read("site/sub/deeper/b.TXT"), cp1250 + "\r\n");
}

TEST_F(Cli, PairsGoOutAndComeBackUnchanged) {
  EXPECT_EQ(Run({"--export-pairs", "2", Path("pairs.txt")}).code, 0);
  EXPECT_EQ(Read("pairs.txt"), "a\\\\b\\tc\tx\\r\\ny\n");

  Write("more.txt", "\xB9\t\xB1\r\nq\\t\t\r\n\ne\tf\\\\");
  Result imported = Run({"--import-pairs", Path("more.txt"), "--name", "  Nowa  ", "--raw"});
  EXPECT_EQ(imported.code, 0) << imported.err;
  EXPECT_EQ(imported.out, "3\n");
  EXPECT_EQ(Run({"--show", "3", "--raw"}).out, "\xB9\t\xB1\nq\\t\t\ne\tf\\\\\n");
  EXPECT_EQ(Run({"--list", "--raw"}).out, "1\t2\tPolskie\n2\t1\tDziwne \xB9\n3\t3\tNowa\n" + kBuiltinList);
  EXPECT_TRUE(Exists("store.BAK"));

  // Without --raw the pair file is UTF-8, as --show prints it, and goes back to the same bytes;
  // a byte Windows-1250 leaves undefined travels as \xHH.
  T_Konv set = LoadStoreFile(store_);
  set.Table(2).AddPair("\x81\xA5", "\x01");
  ASSERT_EQ(SaveStoreFile(store_, set), "");
  ASSERT_EQ(Run({"--export-pairs", "3", Path("utf8.txt")}).code, 0);
  Result again = Run({"--import-pairs", Path("utf8.txt"), "--name", "Zażółć"});
  ASSERT_EQ(again.code, 0) << again.err;
  T_Konv back = LoadStoreFile(store_);
  EXPECT_EQ(back.FindById(4)->Pairs(), back.FindById(3)->Pairs());
  EXPECT_EQ(back.FindById(4)->Name, "Za\xBF\xF3\xB3\xE6");
  Write("euro.txt", "\xE2\x86\x92\tx\n");  // an arrow: no Windows-1250 byte for it
  Result arrow = Run({"--import-pairs", Path("euro.txt"), "--name", "X"});
  EXPECT_EQ(arrow.code, 1);
  EXPECT_NE(arrow.err.find("euro.txt:1: Windows-1250 has no character"), std::string::npos) << arrow.err;
  Write("cp.txt", "\xB9\tx\n");
  EXPECT_EQ(Run({"--import-pairs", Path("cp.txt"), "--name", "X"}).code, 1);  // not UTF-8 without --raw
  ASSERT_EQ(SaveStoreFile(store_, LoadStoreFile(Path("store.BAK"))), "");

  // A bad line names itself and the store stays as it was.
  Write("bad.txt", "a\tb\nno tab here\n");
  Result bad = Run({"--import-pairs", Path("bad.txt"), "--name", "X"});
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.err.find("bad.txt:2: no tab"), std::string::npos) << bad.err;
  Write("esc.txt", "a\\q\tb\n");
  EXPECT_EQ(Run({"--import-pairs", Path("esc.txt"), "--name", "X"}).code, 1);
  EXPECT_EQ(Lines(Run({"--list"}).out), 3 + kBuiltinTables);

  // A text too long for the store is refused with the reason.
  Write("long.txt", std::string(1025, 'x') + "\ty\n");
  Result tooLong = Run({"--import-pairs", Path("long.txt"), "--name", "X"});
  EXPECT_EQ(tooLong.code, 1);
  EXPECT_NE(tooLong.err.find("1025"), std::string::npos) << tooLong.err;
  EXPECT_EQ(Lines(Run({"--list"}).out), 3 + kBuiltinTables);
}

// Table commands given a directory where a file belongs fail with a message (no crash) and change
// nothing, and an export makes no nameless ".MV32Dta" file in it.
TEST_F(Cli, TableCommandsRefuseADirectoryForAFile) {
  ASSERT_EQ(::mkdir(Path("d").c_str(), 0755), 0);
  const std::string listed = Run({"--list"}).out;
  const std::vector<std::vector<std::string>> commands = {
      {"--import-pairs", Path("d"), "--name", "X"},
      {"--export-pairs", "1", Path("d")},
      {"--export", Path("d") + "/"},
      {"--export", Path("d") + "/."},
      {"--import", Path("d")},
  };
  for (const auto& args : commands) {
    Result r = Run(args);
    EXPECT_EQ(r.code, 1) << args[0] << " " << args[1];
    EXPECT_TRUE(r.err.starts_with("verbena-cli: ")) << r.err;
  }
  EXPECT_EQ(Run({"--list"}).out, listed);
  EXPECT_EQ(std::filesystem::directory_iterator(Path("d")), std::filesystem::directory_iterator());
}

TEST_F(Cli, StoresGoOutAndComeIn) {
  Result exported = Run({"--export", Path("copy.txt")});
  EXPECT_EQ(exported.code, 0);
  EXPECT_EQ(exported.out, Path("copy.MV32Dta") + "\n");
  EXPECT_EQ(LoadStoreFile(Path("copy.MV32Dta")).Count(), 2);

  Result imported = Run({"--import", Path("copy.MV32Dta")});
  EXPECT_EQ(imported.code, 0);
  EXPECT_EQ(
      Run({"--list", "--raw"}).out,
      "1\t2\tPolskie\n2\t1\tDziwne \xB9\n3\t2\t(import 3) Polskie\n4\t1\t(import 4) Dziwne \xB9\n" + kBuiltinList);

  EXPECT_EQ(Run({"--import", Path("nothing.MV32Dta")}).code, 1);

  Result copied = Run({"--copy", "1", "--name", "POLSKIE"});
  EXPECT_EQ(copied.code, 0) << copied.err;
  EXPECT_EQ(copied.out, "5\n");
  EXPECT_EQ(Run({"--show", "5"}).out, Run({"--show", "1"}).out);
  EXPECT_NE(Run({"--list"}).out.find("5\t2\tPOLSKIE(kopia 5)\n"), std::string::npos);
  EXPECT_EQ(Run({"--copy", "9", "--name", "X"}).code, 1);
  EXPECT_EQ(Run({"--copy", "1"}).code, 2);

  EXPECT_EQ(Run({"--delete", "3"}).code, 0);
  EXPECT_EQ(Run({"--delete", "3"}).code, 1);
  const Result builtin = Run({"--delete", "2147483600"});
  EXPECT_EQ(builtin.code, 1);
  EXPECT_NE(builtin.err.find("is built in"), std::string::npos) << builtin.err;
  EXPECT_EQ(Lines(Run({"--list"}).out), 4 + kBuiltinTables);
}

// A store that is missing or damaged is reported once, naming the file, before anything is done:
// commands that show tables still show what could be read and fail; the others fail untouched.
TEST_F(Cli, MissingOrDamagedStoreIsReportedOnceAtStart) {
  const std::string whole = Read("store.MV32Dta");
  Write("short.MV32Dta", whole.substr(0, whole.size() - 3));
  Write("text.MV32Dta", "<html>this is no table store</html>");
  Write("empty.MV32Dta", "");
  Write("longer.MV32Dta", whole + "junk");
  Write("page.txt", "\xB9");
  struct Case {
    std::string store;
    std::vector<std::string> args;
    std::string says;  // in the one message
    std::string out;
  };
  const Case cases[] = {
      {"nonexistent", {"--list"}, "does not exist", ""},
      {"nonexistent", {"--table", "1", Path("page.txt")}, "does not exist", ""},
      {"short.MV32Dta",
       {"--list"},
       "is damaged: it is shorter than its counts",
       "1\t2\tPolskie\n2\t0\tDziwne \xC4\x85\n" + kBuiltinList},
      {"short.MV32Dta", {"--table", "1", Path("page.txt")}, "is damaged", ""},
      {"short.MV32Dta", {"--delete", "1"}, "is damaged", ""},
      {"text.MV32Dta", {"--list"}, "is damaged: it is not a table store", kBuiltinList},
      {"empty.MV32Dta", {"--list"}, "is damaged: it is empty", kBuiltinList},
      {"longer.MV32Dta", {"--copy", "1", "--name", "x"}, "is damaged: it goes on after its last table", ""},
  };
  for (const Case& c : cases) {
    const std::string before = Read(c.store);
    std::vector<std::string> args = {"--store", Path(c.store)};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = Run(args, /*withStore=*/false);
    const std::string what = c.store + " " + c.args[0];
    EXPECT_EQ(r.code, 1) << what;
    EXPECT_EQ(r.out, c.out) << what;
    EXPECT_EQ(Lines(r.err), 1) << what << ": " << r.err;
    EXPECT_NE(r.err.find("The table store " + Path(c.store) + " " + c.says), std::string::npos)
        << what << ": " << r.err;
    EXPECT_EQ(Read(c.store), before) << what;
    EXPECT_EQ(Read("page.txt"), "\xB9") << what;
  }
  // Where a store is made, a missing one is no fault.
  Write("pairs.txt", "a\tb\n");
  Result made = Run({"--store", Path("new.MV32Dta"), "--import-pairs", Path("pairs.txt"), "--name", "N"}, false);
  EXPECT_EQ(made.code, 0) << made.err;
  EXPECT_EQ(made.err, "");
  EXPECT_EQ(LoadStoreFile(Path("new.MV32Dta")).Count(), 1);
}

// Results that could not take their own names are named on standard error: a result under a
// temporary name in the destination directory, a backup after a taken ".BAK" name.
TEST_F(Cli, ResultsUnderOtherNamesAreNamed) {
  ASSERT_EQ(::mkdir(Path("out").c_str(), 0755), 0);
  Write("p.txt", "\xB9");
  Write("out/p.txt", "someone's");
  Result copied = Run({"--table", "1", "--to", Path("out"), Path("p.txt")});
  EXPECT_EQ(copied.code, 0);
  EXPECT_EQ(Read("out/p.txt"), "someone's");
  const std::string prefix = "verbena-cli: " + Path("p.txt") + ": written as " + Path("out/p.t");
  EXPECT_TRUE(copied.err.starts_with(prefix)) << copied.err;
  EXPECT_NE(copied.err.find(".TMP, since p.txt is taken in " + Path("out")), std::string::npos) << copied.err;
  EXPECT_EQ(Lines(copied.err), 1);

  Write("p.BAK", "older");
  Result backedUp = Run({"--table", "1", "--backup", Path("p.txt")});
  EXPECT_EQ(backedUp.code, 0);
  EXPECT_EQ(backedUp.err, "verbena-cli: " + Path("p.txt") + ": the previous file is kept as " + Path("p~1.BAK") +
                              ", since its \".BAK\" name is taken\n");
  EXPECT_EQ(Read("p~1.BAK"), "\xB9");
}

// SIGINT or SIGTERM stop a tree run part way: exit 130, the summary says so, every file is either
// converted whole or untouched, and no temporary file stays behind.
TEST_F(Cli, SignalCancelsATreeRunPartWay) {
  const std::string original = "\xB9\r\n";
  const std::string converted = "\xB1\r\n";
  for (int signal : {SIGINT, SIGTERM}) {
    const std::string tree = Path("tree" + std::to_string(signal));
    ASSERT_EQ(::mkdir(tree.c_str(), 0755), 0);
    constexpr int kFiles = 1500;
    char name[32];
    for (int i = 0; i < kFiles; ++i) {
      std::snprintf(name, sizeof name, "/f%04d.txt", i);
      testing::WriteFile(tree + name, original);
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::freopen(Path(".err").c_str(), "w", stderr);
      std::freopen("/dev/null", "w", stdout);
      ::execl(VERBENA_CLI, VERBENA_CLI, "--store", store_.c_str(), "--table", "1", "--tree", tree.c_str(), "--pattern",
              "*.txt", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Once the first file is converted the run is under way.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (testing::ReadFile(tree + "/f0000.txt") != converted && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::kill(child, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << signal;
    EXPECT_EQ(WEXITSTATUS(status), 130) << "signal " << signal;
    EXPECT_NE(Read(".err").find("verbena-cli: cancelled: "), std::string::npos) << Read(".err");
    int done = 0, untouched = 0, other = 0, hidden = 0;
    DIR* d = ::opendir(tree.c_str());
    while (dirent* e = ::readdir(d)) {
      const std::string n = e->d_name;
      if (n == "." || n == "..") continue;
      if (n[0] == '.') {
        ++hidden;
        continue;
      }
      const std::string content = testing::ReadFile(tree + "/" + n);
      done += content == converted;
      untouched += content == original;
      other += content != converted && content != original;
    }
    ::closedir(d);
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(other, 0);
    EXPECT_GT(done, 0);
    EXPECT_GT(untouched, 0) << "the run ended before the signal came";
    EXPECT_EQ(done + untouched, kFiles);
  }
}

// Runs the binary with these arguments in a child process, its output in files named after `tag`.
pid_t StartBinary(const std::vector<std::string>& args, const std::string& out, const std::string& err) {
  const pid_t child = ::fork();
  if (child == 0) {
    std::freopen(out.c_str(), "w", stdout);
    std::freopen(err.c_str(), "w", stderr);
    std::vector<char*> argv{const_cast<char*>(VERBENA_CLI)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(VERBENA_CLI, argv.data());
    ::_exit(127);
  }
  return child;
}

// Six runs that change the store at once each see the tables the one before saved: no table is
// lost, each gets its own id, and the store's name is never missing for a run that reads it. Half
// of them name the store through symbolic links (one in another folder): the lock belongs to the
// store, not to the name it is given.
TEST_F(Cli, RunsSideBySideLoseNoTable) {
  Write("pairs.txt", "a\tb\n");
  ASSERT_EQ(::symlink("store.MV32Dta", Path("link.MV32Dta").c_str()), 0);
  ASSERT_EQ(::mkdir(Path("elsewhere").c_str(), 0755), 0);
  ASSERT_EQ(::symlink(store_.c_str(), Path("elsewhere/store.MV32Dta").c_str()), 0);
  const std::string names[] = {store_, Path("link.MV32Dta"), store_, Path("elsewhere/store.MV32Dta")};
  constexpr int kRuns = 6;
  for (int round = 0; round < 4; ++round) {
    const int before = Lines(Run({"--list"}).out);
    std::vector<pid_t> children;
    for (int i = 0; i < kRuns; ++i) {
      const std::string tag = std::to_string(i);
      children.push_back(
          StartBinary({"--store", names[(i + round) % 4], "--import-pairs", Path("pairs.txt"), "--name", "T" + tag},
                      Path(".out" + tag), Path(".err" + tag)));
    }
    std::set<std::string> ids;
    for (int i = 0; i < kRuns; ++i) {
      int status = 0;
      ASSERT_EQ(::waitpid(children[static_cast<std::size_t>(i)], &status, 0), children[static_cast<std::size_t>(i)]);
      const std::string tag = std::to_string(i);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Read(".err" + tag);
      ids.insert(Read(".out" + tag));
    }
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(kRuns)) << "round " << round;
    EXPECT_EQ(Lines(Run({"--list"}).out), before + kRuns) << "round " << round;
  }
  EXPECT_FALSE(Exists("store.MV32Dta.lock"));
  EXPECT_FALSE(Exists("link.MV32Dta.lock"));
  EXPECT_TRUE(Exists("store.BAK"));
}

// A lock that cannot be taken (its name is a directory or a dangling link, or the user may not
// make it) stops every command that changes the store with exit 1 and a line naming the lock;
// the store is left as it was and nothing runs unlocked. Commands that only read go on.
TEST_F(Cli, ALockThatCannotBeTakenStopsEveryChange) {
  Write("pairs.txt", "a\tb\n");
  const std::string before = Read("store.MV32Dta");
  const std::vector<std::vector<std::string>> changes = {{"--import-pairs", Path("pairs.txt"), "--name", "X"},
                                                         {"--delete", "1"},
                                                         {"--copy", "1", "--name", "Y"},
                                                         {"--import", store_}};
  const auto expectRefused = [&](const std::string& what) {
    for (const auto& args : changes) {
      const Result r = RunBinary(args);
      EXPECT_EQ(r.code, 1) << what << ": " << args[0] << "\n" << r.err;
      EXPECT_NE(r.err.find("store.MV32Dta.lock"), std::string::npos) << what << ": " << r.err;
      EXPECT_EQ(Read("store.MV32Dta"), before) << what << ": " << args[0];
    }
    EXPECT_EQ(RunBinary({"--list"}).code, 0) << what;
  };
  ASSERT_EQ(::mkdir(Path("store.MV32Dta.lock").c_str(), 0755), 0);
  expectRefused("a directory");
  ASSERT_EQ(::rmdir(Path("store.MV32Dta.lock").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere", Path("store.MV32Dta.lock").c_str()), 0);
  expectRefused("a dangling link");
  EXPECT_FALSE(Exists("nowhere"));
  ASSERT_EQ(::unlink(Path("store.MV32Dta.lock").c_str()), 0);
}

// A FIFO, a device or a directory is never read or replaced as a store, an import or an export:
// refused with a line naming it and exit 1, at once (a FIFO opened for reading would wait for a
// writer for ever; the timeout turns such a hang into a failure).
TEST_F(Cli, SpecialFilesAreRefusedWithoutWaitingOnThem) {
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo(Path("fifo.MV32Dta").c_str(), 0644), 0);
  ASSERT_EQ(::mkdir(Path("dir").c_str(), 0755), 0);
  Write("pairs.txt", "a\tb\n");
  const std::string listed = Run({"--list"}).out;
  struct Case {
    std::vector<std::string> args;
    std::string named;
    bool withStore = true;
  };
  const Case cases[] = {
      {{"--store", Path("fifo"), "--list"}, Path("fifo"), false},
      {{"--store", Path("fifo"), "--import-pairs", Path("pairs.txt"), "--name", "X"}, Path("fifo"), false},
      {{"--store", "/dev/zero", "--list"}, "/dev/zero", false},
      {{"--store", "/dev/null", "--delete", "1"}, "/dev/null", false},
      {{"--store", Path("dir"), "--list"}, Path("dir"), false},
      {{"--import", Path("fifo")}, Path("fifo")},
      {{"--import", "/dev/zero"}, "/dev/zero"},
      {{"--import-pairs", Path("fifo"), "--name", "X"}, Path("fifo")},
      {{"--import-pairs", "/dev/zero", "--name", "X"}, "/dev/zero"},
      {{"--export-pairs", "1", Path("fifo")}, Path("fifo")},
      {{"--export", Path("fifo")}, Path("fifo.MV32Dta")},
      {{"--table", "1", Path("fifo")}, Path("fifo")},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const auto& a : c.args) label += a + " ";
    const Result r = RunBinary(c.args, c.withStore, "timeout 20");
    EXPECT_EQ(r.code, 1) << label << r.err;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << label << r.err;
  }
  struct stat st;
  ASSERT_EQ(::stat(Path("fifo").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  ASSERT_EQ(::stat(Path("fifo.MV32Dta").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_EQ(Run({"--list"}).out, listed);
  // An empty store name is refused with a message, never taken for the default store.
  const auto empty = RunBinary({"--store", "", "--list"}, false);
  EXPECT_EQ(empty.code, 1);
  EXPECT_NE(empty.err.find("--store names no file"), std::string::npos) << empty.err;
  EXPECT_EQ(empty.out, "");
}

// A file named twice, or reached again through a symbolic or a hard link, is converted once.
TEST_F(Cli, AFileNamedTwiceIsConvertedOnce) {
  Write("a.txt", "\xB9\r\n");
  ASSERT_EQ(::symlink(Path("a.txt").c_str(), Path("soft.txt").c_str()), 0);
  ASSERT_EQ(::link(Path("a.txt").c_str(), Path("hard.txt").c_str()), 0);
  const Result r = Run({"--table", "1", Path("a.txt"), Path("soft.txt"), Path("a.txt"), Path("hard.txt")});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Read("a.txt"), "\xB1\r\n");
  EXPECT_EQ(Lines(r.err), 3) << r.err;  // one line for each name met again
  // The link comes first: the file it points to counts as named.
  Write("b.txt", "\xB9\r\n");
  ASSERT_EQ(::symlink(Path("b.txt").c_str(), Path("soft-b.txt").c_str()), 0);
  EXPECT_EQ(Run({"--table", "1", Path("soft-b.txt"), Path("b.txt")}).code, 0);
  EXPECT_EQ(Read("b.txt"), "\xB1\r\n");
  // Hard links in a tree: one of them is converted.
  ASSERT_EQ(::mkdir(Path("t").c_str(), 0755), 0);
  Write("t/x.txt", "\xB9\r\n");
  ASSERT_EQ(::link(Path("t/x.txt").c_str(), Path("t/y.txt").c_str()), 0);
  EXPECT_EQ(Run({"--table", "1", "--tree", Path("t"), "--pattern", "*.txt"}).code, 0);
  EXPECT_NE(Read("t/x.txt"), Read("t/y.txt"));
}

// A tree run killed at any moment leaves no temporary file behind.
TEST_F(Cli, AKilledTreeRunLeavesNoTemporaryFile) {
  const std::string original = std::string(64 * 1024, 'a') + "\xB9\r\n";
  for (int round = 0; round < 3; ++round) {
    const std::string tree = Path("tree" + std::to_string(round));
    ASSERT_EQ(::mkdir(tree.c_str(), 0755), 0);
    constexpr int kFiles = 400;
    char name[32];
    for (int i = 0; i < kFiles; ++i) {
      std::snprintf(name, sizeof name, "/f%04d.txt", i);
      testing::WriteFile(tree + name, original);
    }
    const pid_t child = StartBinary({"--store", store_, "--table", "1", "--tree", tree, "--pattern", "*.txt"},
                                    "/dev/null", "/dev/null");
    // Killed a little later each round, once the run is under way.
    std::this_thread::sleep_for(std::chrono::milliseconds(20 + 40 * round));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    auto hidden = [&] {
      std::vector<std::string> names;
      for (const auto& e : std::filesystem::directory_iterator(tree)) {
        if (e.path().filename().string()[0] == '.') names.push_back(e.path().filename());
      }
      return names;
    };
    // The new files have no name until they take their file's; only a kill in the moment
    // between a temporary name and the file's own can leave one, which the next run removes.
    for (const std::string& name : hidden()) EXPECT_NE(name.find(".verbena-temp-"), std::string::npos) << name;
    EXPECT_EQ(Run({"--table", "1", "--tree", tree, "--pattern", "*.txt"}).code, 0);
    EXPECT_EQ(hidden(), std::vector<std::string>()) << "round " << round;
  }
}

}  // namespace
}  // namespace verbena
