// verbena-cli end to end: the real binary on stores and files made here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

  Result Run(const std::vector<std::string>& args, bool withStore = true) {
    std::string command = Quote(VERBENA_CLI);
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

TEST_F(Cli, ListAndShowPrintTheBytesAsStored) {
  Result list = Run({"--list"});
  EXPECT_EQ(list.code, 0);
  EXPECT_EQ(list.out, "1\t2\tPolskie\n2\t1\tDziwne \xB9\n");

  Result show = Run({"--show", "2"});
  EXPECT_EQ(show.code, 0);
  EXPECT_EQ(show.out, "a\\\\b\\tc\tx\\r\\ny\n");

  Result missing = Run({"--show", "7"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("no table with id 7"), std::string::npos);
}

TEST_F(Cli, DefaultStoreIsTheOneBesideTheProgram) {
  Result list = Run({"--list"}, /*withStore=*/false);
  EXPECT_EQ(list.code, 0);
  // The pair counts of the first two tables follow from the system's iconv; the names do not.
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start < list.out.size()) {
    const std::size_t end = list.out.find('\n', start);
    const std::string line = list.out.substr(start, end - start);
    names.push_back(line.substr(line.rfind('\t') + 1));
    EXPECT_NE(line.substr(line.find('\t') + 1, 2), "0\t") << line;
    start = end + 1;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"CP1250 -> ISO-8859-2", "ISO-8859-2 -> CP1250",
                                             "Polskie litery CP1250 <-> ISO-8859-2"}));
  EXPECT_TRUE(list.out.starts_with("1\t"));
}

TEST_F(Cli, ConvertsFilesAndReportsEachOneLeftAlone) {
  Write("a.html", "<html>\r\n<title>\xB9</title>\r\n");
  Write("bin.txt", std::string(40, '\0'));
  Result r = Run({"--table", "1", Path("a.html"), Path("bin.txt"), Path("gone.txt")});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(Lines(r.err), 2) << r.err;
  EXPECT_NE(r.err.find(Path("bin.txt") + ": left alone: not a text file"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(Path("gone.txt") + ": left alone: no such file"), std::string::npos) << r.err;
  EXPECT_EQ(Read("a.html"),
            "<!-- Converted by Verbena (Koralin, http://koralin.example/) -->\r\n<html>\r\n" +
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
  Result imported = Run({"--import-pairs", Path("more.txt"), "--name", "  Nowa  "});
  EXPECT_EQ(imported.code, 0) << imported.err;
  EXPECT_EQ(imported.out, "3\n");
  EXPECT_EQ(Run({"--show", "3"}).out, "\xB9\t\xB1\nq\\t\t\ne\tf\\\\\n");
  EXPECT_EQ(Run({"--list"}).out, "1\t2\tPolskie\n2\t1\tDziwne \xB9\n3\t3\tNowa\n");
  EXPECT_TRUE(Exists("store.BAK"));

  // A bad line names itself and the store stays as it was.
  Write("bad.txt", "a\tb\nno tab here\n");
  Result bad = Run({"--import-pairs", Path("bad.txt"), "--name", "X"});
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.err.find("bad.txt:2: no tab"), std::string::npos) << bad.err;
  Write("esc.txt", "a\\q\tb\n");
  EXPECT_EQ(Run({"--import-pairs", Path("esc.txt"), "--name", "X"}).code, 1);
  EXPECT_EQ(Lines(Run({"--list"}).out), 3);

  // A text too long for the store is refused with the reason.
  Write("long.txt", std::string(1025, 'x') + "\ty\n");
  Result tooLong = Run({"--import-pairs", Path("long.txt"), "--name", "X"});
  EXPECT_EQ(tooLong.code, 1);
  EXPECT_NE(tooLong.err.find("1025"), std::string::npos) << tooLong.err;
  EXPECT_EQ(Lines(Run({"--list"}).out), 3);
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
  EXPECT_EQ(Run({"--list"}).out,
            "1\t2\tPolskie\n2\t1\tDziwne \xB9\n3\t2\t(import 3) Polskie\n4\t1\t(import 4) Dziwne \xB9\n");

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
  EXPECT_EQ(Lines(Run({"--list"}).out), 4);
}

}  // namespace
}  // namespace verbena
