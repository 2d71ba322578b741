#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <utility>

#include "engine/conversion_engine.h"
#include "tables/tcstream.h"
#include "testing/pattern_cases.h"
#include "testing/scratch_dir.h"

namespace verbena {
namespace {

// Answers questions from a script (No once the script is used up) and records everything the
// engine shows.
struct FakeHost : ConverterHost {
  EngineSettings settings;
  std::deque<bool> answers;
  struct Question {
    std::string title, text;
    MessageIcon icon;
  };
  std::vector<Question> questions;
  std::vector<std::string> statuses;
  std::vector<bool> cursor;
  std::vector<bool> windowEnabled;
  std::vector<FileResult> results;
  std::vector<TreeProgress> progress;
  int beeps = 0;
  int newBackupRequests = 0;

  EngineSettings ReadSettings() override { return settings; }
  bool AskYesNo(const std::string& title, const std::string& text, MessageIcon icon) override {
    questions.push_back({title, text, icon});
    if (answers.empty()) return false;
    bool a = answers.front();
    answers.pop_front();
    return a;
  }
  void SetStatus(const std::string& text) override { statuses.push_back(text); }
  void SetWaitCursor(bool on) override { cursor.push_back(on); }
  void Beep() override { ++beeps; }
  void ProcessEvents() override {}
  void SetWindowEnabled(bool enabled) override { windowEnabled.push_back(enabled); }
  void ReportTreeProgress(const TreeProgress& p) override { progress.push_back(p); }
  void FileFinished(const FileResult& r) override { results.push_back(r); }
  void ShowNewBackups() override { ++newBackupRequests; }
  std::vector<std::string> unreadable;
  void DirectoryUnreadable(const std::string& path, const std::string&) override { unreadable.push_back(path); }
};

const std::string kMeta(kMetaTag);

// Every name in a directory, hidden ones included, sorted.
std::vector<std::string> Listing(const std::string& directory) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(directory.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

class Engine : public ::testing::Test {
 protected:
  void SetUp() override {
    tableId_ = tables_.AddNew("Polskie");
    T_KArr& table = *tables_.FindById(tableId_);
    table.AddPair("\xB9", "\xB1");  // ą
    table.AddPair("\x9C", "\xB6");  // ś
    host_.settings.SelectedTableId = tableId_;
    host_.settings.WarnBeforeOverwrite = false;
  }
  std::string Path(const std::string& name) const { return scratch_.Path(name); }
  void Write(const std::string& name, const std::string& bytes) { testing::WriteFile(Path(name), bytes); }
  std::string Read(const std::string& name) const { return testing::ReadFile(Path(name)); }
  bool Exists(const std::string& name) const { return testing::PathExists(Path(name)); }
  void MakeDir(const std::string& name) { ASSERT_EQ(::mkdir(Path(name).c_str(), 0755), 0); }

  FileResult Convert(const std::string& name, Direction d = Direction::Convert) {
    ConversionEngine engine(tables_, host_);
    return engine.ConvertFile(Path(name), d);
  }

  static std::string Crlf(std::initializer_list<std::string> lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
  }

  testing::ScratchDir scratch_{"verbena-engine"};
  const std::string& dir_ = scratch_.Dir();
  T_Konv tables_;
  std::int32_t tableId_ = 0;
  FakeHost host_;
};

// ---------------------------------------------------------------------------------------------
// One file

TEST_F(Engine, HtmlFileGetsMarkerLineAndMetaTag) {
  Write("a.html", "<HTML>\r\n<head>\r\n<title>Test \xB9</title>\r\n");
  FileResult r = Convert("a.html");
  EXPECT_EQ(r.Outcome, FileOutcome::Converted);
  EXPECT_EQ(Read("a.html"), Crlf({MarkerLine(), "<HTML>", "<head>", kMeta, "<title>Test \xB1</title>"}));
  EXPECT_EQ(host_.statuses, std::vector<std::string>{Path("a.html")});
  EXPECT_EQ(host_.cursor, (std::vector<bool>{true, false}));
}

TEST_F(Engine, WhatMakesAnHtmlFile) {
  const std::string body = "<HTML>\r\n<head>\r\n<title>Test</title>\r\n";
  struct Case {
    const char* name;
    std::string content;
    bool addIso;
    std::string expected;
  };
  const Case cases[] = {
      {"iso-off.htm", body, false, Crlf({MarkerLine(), "<HTML>", "<head>", "<title>Test</title>"})},
      {"upper.HTML", body, true, Crlf({MarkerLine(), "<HTML>", "<head>", kMeta, "<title>Test</title>"})},
      {"plain.txt", body, true, Crlf({"<HTML>", "<head>", "<title>Test</title>"})},
      {"lang.html", "<html lang=pl>\r\n<title>T</title>", true, Crlf({"<html lang=pl>", "<title>T</title>"})},
      {"spaced.html", " <html>\r\n<title>T</title>", true, Crlf({" <html>", "<title>T</title>"})},
  };
  for (const Case& c : cases) {
    Write(c.name, c.content);
    host_.settings.AddIsoTag = c.addIso;
    EXPECT_EQ(Convert(c.name).Outcome, FileOutcome::Converted) << c.name;
    EXPECT_EQ(Read(c.name), c.expected) << c.name;
  }
}

TEST_F(Engine, ConvertingTwiceKeepsOneMarkerLineOnTop) {
  Write("twice.html", "<html>\r\n<title>\xB9</title>\r\n");
  Convert("twice.html");
  const std::string once = Read("twice.html");
  Convert("twice.html", Direction::Deconvert);
  EXPECT_EQ(Read("twice.html"), Crlf({MarkerLine(), "<html>", kMeta, "<title>\xB9</title>"}));
  EXPECT_EQ(once, Crlf({MarkerLine(), "<html>", kMeta, "<title>\xB1</title>"}));
}

TEST_F(Engine, CharsetMarkerLinesAreDroppedInBothDirections) {
  const std::string content =
      "one\r\n<meta content=\"TEXT/html; Charset=Windows-1250\">\r\n"
      "<META http-equiv=x content=\"text/html; charset=windows-1250\">\r\ntwo";
  for (Direction d : {Direction::Convert, Direction::Deconvert}) {
    Write("c.txt", content);
    Convert("c.txt", d);
    EXPECT_EQ(Read("c.txt"), Crlf({"one", "two"}));
  }
}

TEST_F(Engine, DeconvertUsesThePairsBackwards) {
  Write("d.txt", "\xB1\xB6\xB9");
  Convert("d.txt", Direction::Deconvert);
  EXPECT_EQ(Read("d.txt"), "\xB9\x9C\xB9\r\n");
}

TEST_F(Engine, LinesEndAtCarriageReturnsAndAtByte26) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"a\nb\rc", "a\nb\r\nc\r\n"},          // beside a carriage return a line feed is a character
      {"a\nb\nc", "a\nb\nc\n"},              // without any, line feeds end the lines
      {"a\nb\x1A\r", "a\nb\n"},              // a carriage return after Ctrl+Z does not count
      {"abc", "abc\r\n"},                    // no line end at all: CR LF, as for any file
      {"a\rb", "a\r\nb\r\n"},                // a lone carriage return ends a line
      {"a\r\n\r\nb\r\n", "a\r\n\r\nb\r\n"},  // empty lines are kept, no line after the last end
      {"a\r\r\n", "a\r\n\r\n"},
      {"a\r\nb\x1A"
       "c\r\nd",
       "a\r\nb\r\n"},  // reading stops at Ctrl+Z
      {"", ""},
  };
  for (const Case& c : cases) {
    Write("l.txt", c.in);
    EXPECT_EQ(Convert("l.txt").Outcome, FileOutcome::Converted);
    EXPECT_EQ(Read("l.txt"), c.out);
  }
}

// Files are read in blocks of 256 KiB: line ends and long lines across block edges.
TEST_F(Engine, LinesAcrossReadBlocks) {
  constexpr std::size_t kBlock = 1 << 18;
  const std::string firstLine(kBlock - 1, 'x');  // its CR is the block's last byte, the LF the next
  const std::string longLine(kBlock * 2 + 5, '\xB9');
  const std::string text = firstLine + "\r\n" + longLine + "\r" + "short\x1A" + "after";
  Write("big.txt", text);
  ASSERT_EQ(Convert("big.txt").Outcome, FileOutcome::Converted);
  EXPECT_EQ(Read("big.txt"), firstLine + "\r\n" + std::string(longLine.size(), '\xB1') + "\r\nshort\r\n");

  Write("big.txt", text);
  LoadResult loaded = LoadTextFile(Path("big.txt"));
  ASSERT_TRUE(loaded.File);
  EXPECT_EQ(loaded.File->Lines, (std::vector<std::string>{firstLine, longLine, "short"}));
}

// Between reading a file and writing its converted form the window may run (a question is open);
// a file changed meanwhile is left as the other writer made it.
struct EditingHost : FakeHost {
  std::function<void()> edit;
  bool AskYesNo(const std::string& title, const std::string& text, MessageIcon icon) override {
    edit();
    FakeHost::AskYesNo(title, text, icon);
    return true;
  }
};

TEST_F(Engine, FileChangedWhileConvertedIsLeftAsChanged) {
  const std::string path = Path("edit.txt");
  struct Case {
    const char* name;
    std::function<void()> edit;
    std::string edited;
  };
  const Case cases[] = {
      {"lines appended", [&] { std::ofstream(path, std::ios::binary | std::ios::app) << "\r\nadded\r\n"; },
       "\xB9\r\nadded\r\n"},
      // Still one line: only the file's size and time tell the change.
      {"rewritten in place", [&] { std::ofstream(path, std::ios::binary | std::ios::trunc) << "new"; }, "new"},
      // An editor that saves to a new file and renames it: the file read is no longer the one named.
      {"replaced by another file",
       [&] {
         std::ofstream(Path("saved.tmp"), std::ios::binary) << "\x9C";
         ASSERT_EQ(::rename(Path("saved.tmp").c_str(), path.c_str()), 0);
       },
       "\x9C"},
  };
  for (const Case& c : cases) {
    EditingHost host;
    host.edit = c.edit;
    host.settings = host_.settings;
    host.settings.WarnBeforeOverwrite = true;
    Write("edit.txt", "\xB9");
    ConversionEngine engine(tables_, host);
    FileResult r = engine.ConvertFile(path, Direction::Convert);
    EXPECT_EQ(r.Outcome, FileOutcome::WriteFailed) << c.name;
    EXPECT_NE(r.Detail.find("changed"), std::string::npos) << c.name << ": " << r.Detail;
    EXPECT_EQ(Read("edit.txt"), c.edited) << c.name;
    EXPECT_EQ(Listing(dir_), std::vector<std::string>{"edit.txt"}) << c.name;
  }
}

// A page whose lines end in LF alone has lines of its own: its "<html>" and title lines count,
// and the charset declaration takes only its own line with it, not the whole page.
TEST_F(Engine, LineFeedFileKeepsItsLinesAndTheirEnds) {
  Write("lf.html", "<html>\n<title>T</title>\n");
  Convert("lf.html");
  EXPECT_EQ(Read("lf.html"), MarkerLine() + "\n<html>\n" + kMeta + "\n<title>T</title>\n");

  Write("w.txt", "A\n\"text/html; charset=windows-1250\"\nZ\n");
  EXPECT_EQ(Convert("w.txt").Outcome, FileOutcome::Converted);
  EXPECT_EQ(Read("w.txt"), "A\nZ\n");
}

// Only the element that declares the charset goes when the line holds more; a line that holds
// nothing else goes whole, and so does one where the element does not begin and end.
TEST_F(Engine, CharsetDeclarationSharingItsLineTakesOnlyItsElement) {
  struct Case {
    std::string in, out;
  };
  const std::string meta = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1250\">";
  const Case cases[] = {
      {"<head>" + meta + "<title>T</title>\r\nx", Crlf({"<head><title>T</title>", "x"})},
      {"a " + meta + " b " + meta + " c\r\n", Crlf({"a  b  c"})},
      {"  " + meta + "\t\r\nx", Crlf({"x"})},
      {"content=\"TEXT/HTML; CHARSET=WINDOWS-1250\"> rest\r\nx", Crlf({"x"})},  // no '<' before it
      {"<meta content=\"text/html; charset=windows-1250\"\r\n>", Crlf({">"})},  // no '>' after it
  };
  for (const Case& c : cases) {
    Write("m.txt", c.in);
    EXPECT_EQ(Convert("m.txt").Outcome, FileOutcome::Converted) << c.in;
    EXPECT_EQ(Read("m.txt"), c.out) << c.in;
  }
}

TEST_F(Engine, TextCheckLooksAtTheFirst33BytesOfLongerFiles) {
  struct Case {
    const char* name;
    std::string content;
    FileOutcome outcome;
  };
  const Case cases[] = {
      {"zero-early.txt", std::string(10, 'a') + '\0' + std::string(40, 'a'), FileOutcome::NotText},
      {"zero-at-32.txt", std::string(32, 'a') + '\0' + std::string(10, 'a'), FileOutcome::NotText},
      {"zero-at-33.txt", std::string(33, 'a') + '\0' + std::string(10, 'a'), FileOutcome::Converted},
      {"short.txt", std::string(5, 'a') + '\0' + std::string(14, 'a'), FileOutcome::Converted},
      {"tabs.txt", std::string(40, '\t') + "\n\r", FileOutcome::Converted},
      {"escape.txt", std::string(20, 'a') + '\x1B' + std::string(20, 'a'), FileOutcome::NotText},
  };
  for (const Case& c : cases) {
    Write(c.name, c.content);
    EXPECT_EQ(Convert(c.name).Outcome, c.outcome) << c.name;
    if (c.outcome == FileOutcome::NotText) {
      EXPECT_EQ(Read(c.name), c.content) << c.name;
    }
  }
}

// ConvertFile works in one pass; it must write what LoadTextFile, ConvertLines and SaveTextFile
// write one after another.
TEST_F(Engine, ConvertFileWritesWhatTheLineFunctionsWrite) {
  T_KArr& table = *tables_.FindById(tableId_);
  table.AddPair("<title>", "<TITLE>");
  table.AddPair("x", MarkerLine());  // a line that becomes the marker line is left out
  const std::string files[] = {
      "<html>\r\n<title>\xB9</title>\r\n<title>2\r\nx\r\n" + MarkerLine() + "\r\nend",
      "<HTML>\n<title>\r\n" + kMeta + "\r\n<title>",
      "<html>\r\n\r\n\x9C\x1A<title>",
  };
  for (const std::string& content : files) {
    for (bool addIso : {true, false}) {
      Write("one.html", content);
      Write("two.html", content);
      host_.settings.AddIsoTag = addIso;
      ASSERT_EQ(Convert("one.html").Outcome, FileOutcome::Converted);
      LoadResult loaded = LoadTextFile(Path("two.html"));
      ASSERT_TRUE(loaded.File);
      table.AddIsoTag = loaded.File->HasHtmlLine && addIso;
      table.Reverse = false;
      table.ConvertLines(loaded.File->Lines);
      ASSERT_EQ(SaveTextFile(loaded.File->Lines, Path("two.html"), loaded.File->HasHtmlLine), "");
      EXPECT_EQ(Read("one.html"), Read("two.html")) << content;
    }
  }
}

// A table that turns bytes into bytes converts a plain text file block by block; the result must
// be what reading the lines, converting them and writing them gives, byte for byte: line ends of
// both kinds, bare carriage returns (also at block edges), byte 26, charset declarations (also in
// lines longer than what is held at once) and random mixtures of them.
TEST_F(Engine, BlockConversionWritesWhatTheLineFunctionsWrite) {
  constexpr std::size_t kBlock = 1 << 18;
  const std::string declaration = "<meta content=\"text/html; charset=windows-1250\">";
  const std::string longLine(1536 * 1024, '\xB9');
  std::vector<std::string> contents = {
      "",
      "a\rb\r\nc",
      "a\nb\n",
      "a\nb\x1A\r\nc",
      std::string(kBlock - 1, 'x') + "\r\n" + std::string(kBlock, '\x9C') + "\r",
      std::string(kBlock - 1, 'x') + "\rq",
      std::string(kBlock * 2, 'y') + "\n" + declaration + "\nz",
      "head " + declaration + " tail\r\n" + declaration + "\r\n-1250\" is no declaration\r\n",
      longLine + "\r\nend",
      longLine + declaration + " rest\r\nnext\r\n",  // found only after the line's start is written
      // ... and with the element begun in the part written: only a whole line can drop it.
      std::string(kBlock * 5 - 20, 'x') + declaration + " rest\r\n",
      declaration + longLine + "\r\nnext",
      longLine + "\n" + declaration + longLine + "\n",
  };
  std::uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  const std::string pieces[] = {"a", "\xB9", "\x9C", "\r",        "\n",      "\r\n",
                                "<", ">",    "\"",   declaration, "-1250\"", "\x1A"};
  for (int f = 0; f < 40; ++f) {
    std::string text(33, 'p');  // passes the text check, whatever follows
    const std::size_t count = next() % 400;
    for (std::size_t k = 0; k < count; ++k) {
      const std::size_t piece = next() % (std::size(pieces) - (next() % 8 ? 1 : 0));  // byte 26 now and then
      text += pieces[piece];
    }
    contents.push_back(text);
  }
  T_KArr& table = *tables_.FindById(tableId_);
  ASSERT_TRUE(table.ByteMap());
  for (std::size_t c = 0; c < contents.size(); ++c) {
    for (Direction d : {Direction::Convert, Direction::Deconvert}) {
      Write("fast.txt", contents[c]);
      Write("ref.txt", contents[c]);
      ASSERT_EQ(Convert("fast.txt", d).Outcome, FileOutcome::Converted) << c;
      LoadResult loaded = LoadTextFile(Path("ref.txt"));
      ASSERT_TRUE(loaded.File);
      table.AddIsoTag = false;
      table.Reverse = d == Direction::Deconvert;
      table.ConvertLines(loaded.File->Lines);
      ASSERT_EQ(SaveTextFile(loaded.File->Lines, Path("ref.txt"), false, {}, loaded.File->Ends), "");
      ASSERT_EQ(Read("fast.txt"), Read("ref.txt")) << "content " << c;
    }
  }
  EXPECT_EQ(Listing(dir_), (std::vector<std::string>{"fast.txt", "ref.txt"}));
}

// A table whose pairs each search for one byte converts text and HTML files block by block, each
// byte to its text; the result must be what reading the lines, converting them and writing them
// gives, byte for byte: the marker line on top of an HTML file and any line that becomes it left
// out (also one made by a byte's text), the meta tag before the last title line, the charset
// declaration left out, long lines, both kinds of line ends and bare carriage returns.
TEST_F(Engine, ByteTextTablesConvertFilesAsTheLineFunctionsDo) {
  const std::string marker = MarkerLine();
  const std::string declaration = "<meta content=\"text/html; charset=windows-1250\">";
  const std::string longLine(1536 * 1024, '\xB9');
  struct TableCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> pairs;
  };
  const std::vector<TableCase> tables = {
      // Entities; the ampersand's own pair first, so that the entities' ampersands stay.
      {"entities", {{"&", "&amp;"}, {"\xB9", "&#261;"}, {"\x9C", "&#347;"}, {"<", "&lt;"}}},
      // ... and last: the texts of the earlier pairs are rewritten by it.
      {"chained", {{"\xB9", "&#261;"}, {"\x9C", "<&"}, {"&", "&amp;"}}},
      // Bytes whose texts make the marker line, whole or begun, and a byte that goes.
      {"marker", {{"\x01", marker}, {"\x02", "<!--"}, {"\xB9", "\xB1\xB1"}}},
      {"deleting", {{"\x03", ""}, {"\xB9", "ab"}}},
      {"bytes", {{"\xB9", "\xB1"}, {"<", "{"}}},
      // Texts longer than what is copied whole, and long enough to split a block into pieces.
      {"long", {{"\x9C", std::string(5000, 'L')}, {"a", std::string(17, 'A')}}},
  };
  std::vector<std::string> contents = {
      "",
      "<html>\r\n<title>a \xB9</title>\r\n" + marker + "\r\n<title>b</title>\r\nend",
      "<HTML>\n" + marker + "\n" + declaration + "\n<TITLE>x</TITLE>\n\x01\n\x02" + marker.substr(4) + "\n",
      "<html>\r\n" + std::string(33, 'p') + "\r\n\x01\r\x01\r\n\x03" + marker + "\r\n" + marker + "\x03\r\n<<" + marker + "\r\n",
      "<html>\n<title>t</title>\n" + longLine + marker + "\n" + marker + "\n" + longLine + "\n\x01",
      "<html>\r\n" + longLine + declaration + " rest\r\n<title>late</title>\r\n" + marker,
      "plain \xB9&\x9C<\r\nsecond\rthird\n" + longLine + "\x01",
  };
  std::uint32_t seed = 2024;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  const std::string pieces[] = {"a",  "\xB9", "\x9C",        "&",         "\x01",   "\x02",  "\x03",
                                "\r", "\n",   "\r\n",        declaration, "<title>", "<html>", marker};
  for (int f = 0; f < 30; ++f) {
    std::string text = f % 2 ? "<html>\r\n" : "<html>\n";
    text += std::string(33, 'p');  // passes the text check, whatever follows
    const std::size_t count = next() % 300;
    for (std::size_t k = 0; k < count; ++k) text += pieces[next() % std::size(pieces)];
    contents.push_back(text);
  }
  for (const TableCase& t : tables) {
    const std::int32_t id = tables_.AddNew(t.name);
    T_KArr& table = *tables_.FindById(id);
    for (const auto& [from, to] : t.pairs) table.AddPair(from, to);
    ASSERT_TRUE(table.ByteImages()) << t.name;
    host_.settings.SelectedTableId = id;
    for (std::size_t c = 0; c < contents.size(); ++c) {
      for (const auto& [name, ref] : {std::pair{"fast.html", "ref.html"}, std::pair{"fast.txt", "ref.txt"}}) {
        for (bool addIso : {true, false}) {
          host_.settings.AddIsoTag = addIso;
          Write(name, contents[c]);
          Write(ref, contents[c]);
          ASSERT_EQ(Convert(name).Outcome, FileOutcome::Converted) << t.name << " " << c;
          LoadResult loaded = LoadTextFile(Path(ref));
          ASSERT_TRUE(loaded.File);
          table.AddIsoTag = loaded.File->HasHtmlLine && addIso;
          table.Reverse = false;
          table.ConvertLines(loaded.File->Lines);
          ASSERT_EQ(SaveTextFile(loaded.File->Lines, Path(ref), loaded.File->HasHtmlLine, {}, loaded.File->Ends), "");
          ASSERT_EQ(Read(name), Read(ref)) << t.name << ", content " << c << ", " << name << ", tag " << addIso;
        }
      }
    }
  }
}

TEST_F(Engine, FilesLeftAloneAreReported) {
  EXPECT_EQ(Convert("missing.txt").Outcome, FileOutcome::Missing);
  MakeDir("adir");
  EXPECT_EQ(Convert("adir").Outcome, FileOutcome::Unreadable);
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0644), 0);
  EXPECT_EQ(Convert("pipe").Outcome, FileOutcome::Unreadable);  // does not wait for a writer
  ConversionEngine engine(tables_, host_);
  EXPECT_EQ(engine.ConvertFile("/dev/zero", Direction::Convert).Outcome, FileOutcome::Unreadable);
  ASSERT_EQ(host_.results.size(), 4u);
  EXPECT_EQ(host_.results[0].Path, Path("missing.txt"));

  Write("t.txt", "\xB9");
  host_.settings.SelectedTableId = 99;
  EXPECT_EQ(Convert("t.txt").Outcome, FileOutcome::NoTable);
  host_.settings.SelectedTableId = -1;
  EXPECT_EQ(Convert("t.txt").Outcome, FileOutcome::NoTable);
  EXPECT_EQ(Read("t.txt"), "\xB9");
  // Without a table nothing is shown: the status line only ever held the four files above.
  EXPECT_EQ(host_.statuses.size(), 4u);
}

TEST_F(Engine, WarnsBeforeOverwritingWithoutBackup) {
  host_.settings.WarnBeforeOverwrite = true;
  Write("w.txt", "\xB9");
  host_.answers = {false};
  EXPECT_EQ(Convert("w.txt").Outcome, FileOutcome::Declined);
  EXPECT_EQ(Read("w.txt"), "\xB9");
  ASSERT_EQ(host_.questions.size(), 1u);
  EXPECT_EQ(host_.questions[0].title, "UWAGA !!");
  EXPECT_EQ(host_.questions[0].text,
            "Plik: " + Path("w.txt") + "\nZostanie zastąpiony wersja skonwertowaną \nZgoda na to ?");
  EXPECT_EQ(host_.questions[0].icon, MessageIcon::Warning);

  host_.answers = {true};
  EXPECT_EQ(Convert("w.txt").Outcome, FileOutcome::Converted);
  EXPECT_EQ(Read("w.txt"), "\xB1\r\n");

  // With a backup, or when writing elsewhere, nothing is overwritten unasked.
  host_.settings.Backup = true;
  Convert("w.txt");
  host_.settings.Backup = false;
  host_.settings.CopyToDirectory = true;
  MakeDir("out");
  host_.settings.DestinationDirectory = Path("out");
  Convert("w.txt");
  EXPECT_EQ(host_.questions.size(), 2u);
}

// A backup never replaces another file: when the ".BAK" name is taken the backup takes the first
// free name of "NAME~1.BAK", "NAME~2.BAK", ..., and the result and the summary name it.
TEST_F(Engine, BackupNeverReplacesAnotherFile) {
  host_.settings.Backup = true;
  Write("b.txt", "\xB9");
  Write("noext", "\x9C");
  FileResult first = Convert("b.txt");
  EXPECT_EQ(first.Outcome, FileOutcome::Converted);
  EXPECT_EQ(first.Backup, Path("b.BAK"));
  EXPECT_FALSE(first.BackupNumbered);
  EXPECT_EQ(Convert("noext").Outcome, FileOutcome::Converted);
  EXPECT_EQ(Read("b.txt"), "\xB1\r\n");
  EXPECT_EQ(Read("b.BAK"), "\xB9");
  EXPECT_EQ(Read("noext.BAK"), "\x9C");

  // Converting again keeps the true original in b.BAK; a.html and a.txt keep one backup each.
  FileResult again = Convert("b.txt");
  EXPECT_EQ(again.Backup, Path("b~1.BAK"));
  EXPECT_TRUE(again.BackupNumbered);
  EXPECT_EQ(Read("b.BAK"), "\xB9");
  EXPECT_EQ(Read("b~1.BAK"), "\xB1\r\n");
  Write("a.html", "\xB9");
  Write("a.txt", "\x9C");
  Write("a~1.BAK", "someone's file");
  ConversionEngine engine(tables_, host_);
  const BatchSummary summary = engine.ConvertSelected(Direction::Convert, dir_, {"a.html", "a.txt"});
  EXPECT_EQ(Read("a.BAK"), "\xB9");
  EXPECT_EQ(Read("a~1.BAK"), "someone's file");
  EXPECT_EQ(Read("a~2.BAK"), "\x9C");
  ASSERT_EQ(summary.NumberedBackups.size(), 1u);
  EXPECT_EQ(summary.NumberedBackups[0].File, Path("a.txt"));
  EXPECT_EQ(summary.NumberedBackups[0].Backup, Path("a~2.BAK"));
}

// Named explicitly, a file named like a backup is converted: its own name is taken by itself, so
// its previous contents go to the next free backup name, also when the result goes elsewhere.
TEST_F(Engine, AFileNamedLikeABackupKeepsItsBackupUnderTheNextName) {
  host_.settings.Backup = true;
  MakeDir("out");
  host_.settings.DestinationDirectory = Path("out");
  for (bool copy : {false, true}) {
    Write("old.BAK", "\xB9");
    ::unlink(Path("old~1.BAK").c_str());
    host_.settings.CopyToDirectory = copy;
    FileResult r = Convert("old.BAK");
    EXPECT_EQ(r.Outcome, FileOutcome::Converted) << copy;
    EXPECT_EQ(r.Backup, Path("old~1.BAK")) << copy;
    EXPECT_TRUE(r.BackupNumbered) << copy;
    EXPECT_EQ(Read("old~1.BAK"), "\xB9") << copy;
    EXPECT_EQ(Read(copy ? "out/old.BAK" : "old.BAK"), "\xB1\r\n") << copy;
  }
}

TEST_F(Engine, FailedWriteLeavesTheOriginalUntouched) {
  // A file size limit makes every write beyond 8 bytes fail, as a full disk would.
  Write("big.txt", std::string(64, '\xB9'));
  struct rlimit old;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 8;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  FileResult r = Convert("big.txt");
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(r.Outcome, FileOutcome::WriteFailed);
  EXPECT_EQ(r.Failure, FileError::Kind::Write);
  EXPECT_FALSE(r.Detail.empty());
  EXPECT_EQ(Read("big.txt"), std::string(64, '\xB9'));
  // No half-written file is left behind.
  EXPECT_EQ(Listing(dir_), std::vector<std::string>{"big.txt"});
}

TEST_F(Engine, TableThatNeverEndsFailsTheFileAndLeavesIt) {
  tables_.FindById(tableId_)->AddPair("ab", "bbaa");
  Write("endless.txt", "x\r\naab\r\n");
  FileResult r = Convert("endless.txt");
  EXPECT_EQ(r.Outcome, FileOutcome::WriteFailed);
  EXPECT_EQ(r.Failure, FileError::Kind::Endless);
  EXPECT_NE(r.Detail.find("'ab' -> 'bbaa'"), std::string::npos) << r.Detail;
  EXPECT_EQ(Read("endless.txt"), "x\r\naab\r\n");
  EXPECT_EQ(Listing(dir_), std::vector<std::string>{"endless.txt"});
}

TEST_F(Engine, ReadOnlyFileNeedsABackup) {
  Write("ro.txt", "\xB9");
  ASSERT_EQ(::chmod(Path("ro.txt").c_str(), 0444), 0);
  const FileResult refused = Convert("ro.txt");
  EXPECT_EQ(refused.Outcome, FileOutcome::WriteFailed);
  EXPECT_EQ(refused.Failure, FileError::Kind::ReadOnly);
  EXPECT_EQ(Read("ro.txt"), "\xB9");
  host_.settings.Backup = true;
  EXPECT_EQ(Convert("ro.txt").Outcome, FileOutcome::Converted);
  EXPECT_EQ(Read("ro.txt"), "\xB1\r\n");
  EXPECT_EQ(Read("ro.BAK"), "\xB9");
}

TEST_F(Engine, KeepsThePermissionsOfTheFile) {
  Write("p.txt", "\xB9");
  ASSERT_EQ(::chmod(Path("p.txt").c_str(), 0640), 0);
  Convert("p.txt");
  struct stat st;
  ASSERT_EQ(::stat(Path("p.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// The converted file replaces the old one with its owner and group (root may give files away).
TEST_F(Engine, KeepsTheOwnerOfTheFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can make a file that another user owns";
  Write("o.txt", "\xB9");
  ASSERT_EQ(::chown(Path("o.txt").c_str(), 65534, 65534), 0);
  ASSERT_EQ(Convert("o.txt").Outcome, FileOutcome::Converted);
  struct stat st;
  ASSERT_EQ(::stat(Path("o.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(Read("o.txt"), "\xB1\r\n");
}

TEST_F(Engine, LongFileNamesConvert) {
  // 250 bytes: the longest names leave no room for additions in a temporary name.
  const std::string name = std::string(120, 'a') + "\xC4\x85" + std::string(124, 'b') + ".txt";
  ASSERT_EQ(name.size(), 250u);
  Write(name, "\xB9");
  EXPECT_EQ(Convert(name).Outcome, FileOutcome::Converted);
  EXPECT_EQ(Read(name), "\xB1\r\n");
  EXPECT_EQ(Listing(dir_), std::vector<std::string>{name});
}

TEST_F(Engine, SymbolicLinkIsConvertedWhereItPoints) {
  Write("real.txt", "\xB9");
  ASSERT_EQ(::symlink("real.txt", Path("link.txt").c_str()), 0);
  EXPECT_EQ(Convert("link.txt").Outcome, FileOutcome::Converted);
  EXPECT_EQ(Read("real.txt"), "\xB1\r\n");
  struct stat st;
  ASSERT_EQ(::lstat(Path("link.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(Engine, CopyToDirectory) {
  MakeDir("out");
  host_.settings.CopyToDirectory = true;
  host_.settings.DestinationDirectory = Path("out");
  Write("a.txt", "\xB9");
  FileResult r = Convert("a.txt");
  EXPECT_EQ(r.Outcome, FileOutcome::Converted);
  EXPECT_EQ(r.Target, Path("out/a.txt"));
  EXPECT_EQ(Read("a.txt"), "\xB9");
  EXPECT_EQ(Read("out/a.txt"), "\xB1\r\n");

  // The name is taken: the result goes to a new temporary name, the existing file stays.
  Write("a.txt", "\x9C");
  FileResult second = Convert("a.txt");
  EXPECT_EQ(second.Outcome, FileOutcome::Converted);
  EXPECT_EQ(Read("out/a.txt"), "\xB1\r\n");
  const std::string name = second.Target.substr(second.Target.rfind('/') + 1);
  EXPECT_TRUE(name.starts_with("a.t")) << name;
  EXPECT_TRUE(name.ends_with(".TMP")) << name;
  EXPECT_EQ(Read("out/" + name), "\xB6\r\n");
}

// The source ends up under its ".BAK" name. The backup moves it out of its name first, so a copy
// into the file's own directory takes that name, not a temporary one.
TEST_F(Engine, BackupAndCopyToDirectory) {
  MakeDir("out");
  host_.settings.Backup = true;
  host_.settings.CopyToDirectory = true;
  struct Case {
    std::string destination, target;
    std::vector<std::string> listing;
  };
  for (const Case& c :
       {Case{Path("out"), Path("out/s.txt"), {"out", "s.BAK"}}, Case{dir_, Path("s.txt"), {"out", "s.BAK", "s.txt"}}}) {
    host_.settings.DestinationDirectory = c.destination;
    Write("s.txt", "\xB9");
    ::unlink(Path("s.BAK").c_str());
    FileResult r = Convert("s.txt");
    EXPECT_EQ(r.Outcome, FileOutcome::Converted) << c.destination;
    EXPECT_EQ(r.Target, c.target);
    EXPECT_EQ(Read("s.BAK"), "\xB9");
    EXPECT_EQ(Read(c.target.substr(dir_.size() + 1)), "\xB1\r\n");
    EXPECT_EQ(Listing(dir_), c.listing);
  }
}

TEST_F(Engine, MissingDestinationDirectoryIsReported) {
  host_.settings.CopyToDirectory = true;
  Write("s.txt", "\xB9");
  const std::pair<std::string, FileError::Kind> cases[] = {{Path("nowhere"), FileError::Kind::Write},
                                                           {std::string(), FileError::Kind::NoDestinationName}};
  for (const auto& [destination, kind] : cases) {
    host_.settings.DestinationDirectory = destination;
    const FileResult r = Convert("s.txt");
    EXPECT_EQ(r.Outcome, FileOutcome::WriteFailed) << destination;
    EXPECT_EQ(r.Failure, kind) << destination;
    EXPECT_EQ(Read("s.txt"), "\xB9");
  }
}

TEST_F(Engine, CopyOfALinkKeepsTheLinksName) {
  MakeDir("out");
  host_.settings.CopyToDirectory = true;
  host_.settings.DestinationDirectory = Path("out");
  Write("real.txt", "\xB9");
  ASSERT_EQ(::symlink("real.txt", Path("link.txt").c_str()), 0);
  EXPECT_EQ(Convert("link.txt").Target, Path("out/link.txt"));
  EXPECT_EQ(Read("out/link.txt"), "\xB1\r\n");
}

// The question lets the window run; a table deleted meanwhile leaves the file alone.
struct DeletingHost : FakeHost {
  T_Konv* tables = nullptr;
  bool AskYesNo(const std::string& title, const std::string& text, MessageIcon icon) override {
    tables->DeleteById(settings.SelectedTableId);
    FakeHost::AskYesNo(title, text, icon);
    return true;
  }
};

TEST_F(Engine, TableDeletedDuringTheQuestionLeavesTheFile) {
  DeletingHost host;
  host.tables = &tables_;
  host.settings = host_.settings;
  host.settings.WarnBeforeOverwrite = true;
  Write("q.txt", "\xB9");
  ConversionEngine engine(tables_, host);
  EXPECT_EQ(engine.ConvertFile(Path("q.txt"), Direction::Convert).Outcome, FileOutcome::NoTable);
  EXPECT_EQ(Read("q.txt"), "\xB9");
}

TEST_F(Engine, DestinationNameMakesUniqueTemporaryFiles) {
  MakeDir("out");
  Write("out/zażółć.txt", "x");
  std::optional<std::string> first = DestinationName("/src/zażółć.txt", Path("out"));
  std::optional<std::string> second = DestinationName("/src/zażółć.txt", Path("out"));
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  for (const std::string& made : {*first, *second}) {
    const std::string name = made.substr(made.rfind('/') + 1);
    EXPECT_TRUE(name.starts_with("zaż")) << name;
    EXPECT_TRUE(name.ends_with(".TMP")) << name;
    EXPECT_EQ(Read("out/" + name), "");  // created empty at once
  }
  EXPECT_EQ(DestinationName("/src/free.txt", Path("out")), Path("out/free.txt"));
}

// ---------------------------------------------------------------------------------------------
// Batches

TEST_F(Engine, SelectionRunBeepsForEveryFileAndEndsWithDone) {
  Write("1.txt", "\xB9");
  Write("2.txt", std::string(40, '\0'));
  ConversionEngine engine(tables_, host_);
  BatchSummary s = engine.ConvertSelected(Direction::Convert, dir_, {"1.txt", "2.txt", "3.txt"});
  EXPECT_EQ(s.Converted, 1u);
  EXPECT_EQ(s.LeftAlone, 2u);
  EXPECT_EQ(host_.beeps, 3);
  EXPECT_EQ(host_.statuses.back(), "Done");
  EXPECT_EQ(host_.newBackupRequests, 0);
  EXPECT_EQ(Read("1.txt"), "\xB1\r\n");

  host_.settings.Backup = true;
  engine.ConvertSelected(Direction::Convert, dir_, {"1.txt"});
  EXPECT_EQ(host_.newBackupRequests, 1);

  FakeHost quiet;
  ConversionEngine idle(tables_, quiet);
  idle.ConvertSelected(Direction::Convert, dir_, {});
  EXPECT_EQ(quiet.beeps, 0);
  EXPECT_TRUE(quiet.statuses.empty());
}

TEST_F(Engine, SelectionRunWithoutTableStillBeepsAndSaysDone) {
  Write("1.txt", "\xB9");
  host_.settings.SelectedTableId = -1;
  ConversionEngine engine(tables_, host_);
  engine.ConvertSelected(Direction::Convert, dir_, {"1.txt", "1.txt"});
  EXPECT_EQ(host_.beeps, 2);
  EXPECT_EQ(host_.statuses, std::vector<std::string>{"Done"});
  EXPECT_EQ(Read("1.txt"), "\xB9");
}

class TreeRun : public Engine {
 protected:
  // root/ a.html  b.txt  sub/c.html  sub/a-deep/d.HTML  .hidden/e.html  .f.html
  //       ro/ r.html (read-only) ro/inner/g.html   link -> sub   sub/loop -> ..
  void SetUp() override {
    Engine::SetUp();
    MakeDir("root");
    MakeDir("root/sub");
    MakeDir("root/sub/a-deep");
    MakeDir("root/.hidden");
    MakeDir("root/ro");
    MakeDir("root/ro/inner");
    for (const char* f : {"root/a.html", "root/b.txt", "root/sub/c.html", "root/sub/a-deep/d.HTML",
                          "root/.hidden/e.html", "root/.f.html", "root/ro/r.html", "root/ro/inner/g.html"}) {
      Write(f, "\xB9");
    }
    ASSERT_EQ(::chmod(Path("root/ro/r.html").c_str(), 0444), 0);
    ASSERT_EQ(::symlink("sub", Path("root/link").c_str()), 0);
    ASSERT_EQ(::symlink("..", Path("root/sub/loop").c_str()), 0);
  }

  std::vector<std::string> ConvertedPaths(bool attemptedToo = false) const {
    std::vector<std::string> paths;
    for (const FileResult& r : host_.results) {
      if (attemptedToo || r.Outcome == FileOutcome::Converted) {
        paths.push_back(r.Path.substr(dir_.size() + 1));
      }
    }
    return paths;
  }
};

TEST_F(TreeRun, ConvertsMatchingFilesAndNeverFollowsLinks) {
  ConversionEngine engine(tables_, host_);
  BatchSummary s = engine.ConvertTree(Direction::Convert, Path("root"), "  *.html\t");
  // ro/ holds only a read-only file, so its files are not even tried; its sub-directory is.
  EXPECT_EQ(
      ConvertedPaths(/*attemptedToo=*/true),
      (std::vector<std::string>{"root/a.html", "root/ro/inner/g.html", "root/sub/a-deep/d.HTML", "root/sub/c.html"}));
  EXPECT_EQ(s.Converted, 4u);
  EXPECT_EQ(Read("root/b.txt"), "\xB9");
  EXPECT_EQ(Read("root/.hidden/e.html"), "\xB9");
  EXPECT_EQ(Read("root/.f.html"), "\xB9");
  EXPECT_EQ(Read("root/ro/r.html"), "\xB9");
  EXPECT_EQ(Read("root/sub/c.html"), "\xB1\r\n");
  EXPECT_EQ(host_.windowEnabled, (std::vector<bool>{false, true}));
  EXPECT_EQ(host_.beeps, 1);
  ASSERT_FALSE(host_.progress.empty());
  EXPECT_EQ(host_.progress.back().FilesConverted, 4u);
  EXPECT_EQ(host_.progress.back().DirectoriesWalked, 5u);
}

// A second run with backups on and pattern "*" meets the backups the first one made: they are left
// alone as backups, counted as left alone, and never converted or refused as failures.
TEST_F(TreeRun, BackupsOfAnEarlierRunAreLeftAlone) {
  host_.settings.Backup = true;
  ConversionEngine engine(tables_, host_);
  engine.ConvertTree(Direction::Convert, Path("root/sub"), "*");
  EXPECT_EQ(Read("root/sub/c.BAK"), "\xB9");
  host_.results.clear();
  const BatchSummary second = engine.ConvertTree(Direction::Convert, Path("root/sub"), "*");
  std::vector<std::pair<std::string, FileOutcome>> outcomes;
  for (const FileResult& r : host_.results) outcomes.emplace_back(r.Path.substr(dir_.size() + 1), r.Outcome);
  EXPECT_EQ(outcomes,
            (std::vector<std::pair<std::string, FileOutcome>>{{"root/sub/a-deep/d.BAK", FileOutcome::IsBackup},
                                                              {"root/sub/a-deep/d.HTML", FileOutcome::Converted},
                                                              {"root/sub/c.BAK", FileOutcome::IsBackup},
                                                              {"root/sub/c.html", FileOutcome::Converted}}));
  EXPECT_EQ(second.Converted, 2u);
  EXPECT_EQ(second.LeftAlone, 2u);
  EXPECT_EQ(Read("root/sub/c.BAK"), "\xB9");
  EXPECT_EQ(Read("root/sub/c~1.BAK"), "\xB1\r\n");
  EXPECT_EQ(OutcomeText(FileOutcome::IsBackup), "left alone: it is a backup");
}

TEST_F(TreeRun, PlainFilesOfADirectoryAreTakenWhenTheFirstIsListed) {
  // Entries in name order: "a.html" comes before "ro" and "sub", so root's files are converted
  // before the walk goes down; in sub, "a-deep" comes before "c.html".
  ConversionEngine engine(tables_, host_);
  engine.ConvertTree(Direction::Convert, Path("root"), "*.*");
  const std::vector<std::string> paths = ConvertedPaths();
  ASSERT_EQ(paths.size(), 5u);
  EXPECT_EQ(paths[0], "root/a.html");
  EXPECT_EQ(paths[1], "root/b.txt");
  EXPECT_EQ(paths[3], "root/sub/a-deep/d.HTML");
  EXPECT_EQ(paths[4], "root/sub/c.html");
}

// Pipes, sockets and devices are system entries: they are not listed, so they don't make a
// directory of read-only files count as one holding plain files.
TEST_F(Engine, TreeRunPassesOverSpecialFiles) {
  MakeDir("special");
  MakeDir("special/sub");
  ASSERT_EQ(::mkfifo(Path("special/a-pipe.html").c_str(), 0644), 0);
  Write("special/r.html", "\xB9");
  ASSERT_EQ(::chmod(Path("special/r.html").c_str(), 0444), 0);
  Write("special/sub/s.html", "\xB9");
  ConversionEngine engine(tables_, host_);
  engine.ConvertTree(Direction::Convert, Path("special"), "*.html");
  ASSERT_EQ(host_.results.size(), 1u);
  EXPECT_EQ(host_.results[0].Path, Path("special/sub/s.html"));
  EXPECT_EQ(host_.results[0].Outcome, FileOutcome::Converted);
  EXPECT_EQ(Read("special/r.html"), "\xB9");
}

// A directory the user may not read is reported and counts as left alone; the rest of the tree is
// converted. The run happens in a child that, when started as root, gives up root first, since
// root may read any directory.
TEST_F(Engine, TreeRunReportsADirectoryItCannotRead) {
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  MakeDir("tree");
  MakeDir("tree/locked");
  Write("tree/locked/x.txt", "\xB9");
  MakeDir("tree/open");
  Write("tree/open/y.txt", "\xB9");
  ASSERT_EQ(::chmod(Path("tree/open").c_str(), 0777), 0);
  ASSERT_EQ(::chmod(Path("tree/open/y.txt").c_str(), 0666), 0);
  ASSERT_EQ(::chmod(Path("tree/locked").c_str(), 0300), 0);  // writable, not readable
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(90);
    FakeHost host;
    host.settings = host_.settings;
    ConversionEngine engine(tables_, host);
    const BatchSummary s = engine.ConvertTree(Direction::Convert, Path("tree"), "*.txt");
    if (host.unreadable != std::vector<std::string>{Path("tree/locked")}) ::_exit(91);
    if (s.LeftAlone != 1 || s.Converted != 1) ::_exit(92);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_EQ(::chmod(Path("tree/locked").c_str(), 0755), 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Read("tree/open/y.txt"), "\xB1\r\n");
  EXPECT_EQ(Read("tree/locked/x.txt"), "\xB9");
}

TEST_F(TreeRun, ConfirmationAsksForEveryFile) {
  host_.settings.ConfirmEveryFile = true;
  ConversionEngine engine(tables_, host_);
  engine.ConvertTree(Direction::Deconvert, Path("root/sub"), "*.html");
  EXPECT_TRUE(ConvertedPaths().empty());
  ASSERT_EQ(host_.questions.size(), 2u);
  EXPECT_EQ(host_.questions[0].title, "UWAGA!");
  EXPECT_EQ(host_.questions[0].icon, MessageIcon::Error);
  EXPECT_EQ(host_.questions[0].text, "Dekonwersja pliku " + Path("root/sub/a-deep/d.HTML") + "\nZgoda na to ?");
  EXPECT_EQ(Read("root/sub/c.html"), "\xB9");

  host_.questions.clear();
  host_.answers = {false, true};
  engine.ConvertTree(Direction::Convert, Path("root/sub"), "*.html");
  EXPECT_EQ(host_.questions[1].text, "Konwersja pliku " + Path("root/sub/c.html") + "\nZgoda na to ?");
  EXPECT_EQ(ConvertedPaths(), std::vector<std::string>{"root/sub/c.html"});
}

// The host is asked before every file; once it says stop, the run ends there: the files done stay
// converted, the rest are untouched, and the window is enabled again.
struct CancellingHost : FakeHost {
  std::size_t stopAfter = 0;
  int asked = 0;
  bool CancelRequested() override {
    ++asked;
    return results.size() >= stopAfter;
  }
};

TEST_F(TreeRun, CancelEndsTheRunBeforeTheNextFile) {
  for (std::size_t stopAfter : {0u, 1u, 2u}) {
    CancellingHost host;
    host.settings = host_.settings;
    host.stopAfter = stopAfter;
    ConversionEngine engine(tables_, host);
    const BatchSummary summary = engine.ConvertTree(Direction::Convert, Path("root"), "*.html");
    EXPECT_TRUE(summary.Cancelled) << stopAfter;
    EXPECT_EQ(summary.Converted, stopAfter);
    EXPECT_EQ(host.results.size(), stopAfter);
    EXPECT_EQ(host.windowEnabled, (std::vector<bool>{false, true}));
    for (const FileResult& r : host.results) EXPECT_EQ(testing::ReadFile(r.Path), "\xB1\r\n");
  }
  // Not cancelled: every file is asked about, and the run says it was not cancelled.
  CancellingHost host;
  host.settings = host_.settings;
  host.stopAfter = 100;
  ConversionEngine engine(tables_, host);
  const BatchSummary summary = engine.ConvertTree(Direction::Convert, Path("root"), "*.html");
  EXPECT_FALSE(summary.Cancelled);
  EXPECT_GE(host.asked, static_cast<int>(host.results.size()));
  EXPECT_EQ(Read("root/ro/inner/g.html"), "\xB1\r\n");
}

// A tree run replaces the files of a directory together, after all of them are written; a file
// that someone changes in between is left as they made it, and the others are converted.
struct EditingTreeHost : FakeHost {
  // Run at the second pause for events: the first comes as the directory is entered, the second
  // after its first file.
  std::function<void()> edit;
  int pauses = 0;
  void ProcessEvents() override {
    if (++pauses == 2) edit();
  }
};

TEST_F(Engine, TreeRunLeavesAFileChangedBeforeItsDirectoryIsDone) {
  MakeDir("batch");
  Write("batch/a.txt", "\xB9\r\n");
  Write("batch/b.txt", "\xB9\r\n");
  EditingTreeHost host;
  host.settings = host_.settings;
  host.edit = [&] { std::ofstream(Path("batch/a.txt"), std::ios::binary | std::ios::app) << "edited\r\n"; };
  ConversionEngine engine(tables_, host);
  const BatchSummary summary = engine.ConvertTree(Direction::Convert, Path("batch"), "*.txt");
  EXPECT_EQ(summary.Converted, 1u);
  EXPECT_EQ(Read("batch/a.txt"), "\xB9\r\nedited\r\n");
  EXPECT_EQ(Read("batch/b.txt"), "\xB1\r\n");
  ASSERT_EQ(host.results.size(), 2u);
  EXPECT_EQ(host.results[0].Failure, FileError::Kind::Changed);
  EXPECT_EQ(Listing(Path("batch")), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST_F(TreeRun, EmptyPatternRunsNothing) {
  ConversionEngine engine(tables_, host_);
  engine.ConvertTree(Direction::Convert, Path("root"), " \t ");
  EXPECT_TRUE(host_.results.empty());
  EXPECT_EQ(host_.beeps, 0);
  EXPECT_TRUE(host_.windowEnabled.empty());
}

TEST_F(Engine, DroppedFilesDeconvertOnlyStrictlyInsideThePicture) {
  const ClientRect picture{224, 1, 93, 44};
  struct Case {
    int x, y;
    bool deconverts;
  };
  for (const Case& c : {Case{250, 20, true}, Case{224, 20, false}, Case{317, 20, false}, Case{316, 44, true},
                        Case{250, 45, false}, Case{500, 20, false}}) {
    EXPECT_EQ(DropDeconverts(picture, c.x, c.y), c.deconverts) << c.x << "," << c.y;
  }
  Write("x.txt", "\xB1");
  Write("y.txt", "\xB9");
  ConversionEngine engine(tables_, host_);
  engine.ConvertDropped({Path("x.txt")}, 250, 20, picture);
  engine.ConvertDropped({Path("y.txt")}, 224, 20, picture);
  EXPECT_EQ(Read("x.txt"), "\xB9\r\n");
  EXPECT_EQ(Read("y.txt"), "\xB1\r\n");
  EXPECT_EQ(host_.beeps, 2);
}

TEST(Patterns, OneRuleForEveryName) {
  for (const testing::PatternCase& c : testing::kPatternCases) {
    EXPECT_EQ(MatchesPattern(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
  }
  EXPECT_EQ(TrimControl("\t *.html \r\n"), "*.html");
  EXPECT_EQ(TrimControl(" \x01 "), "");
}

// The tree run takes exactly the files that the pattern rule matches.
TEST_F(Engine, TreeRunMatchesNamesByThePatternRule) {
  int n = 0;
  for (const testing::PatternCase& c : testing::kPatternCases) {
    if (*c.name == '\0') continue;
    const std::string directory = "t" + std::to_string(n++);
    MakeDir(directory);
    Write(directory + "/" + c.name, "\xB9");
    ConversionEngine engine(tables_, host_);
    const BatchSummary summary = engine.ConvertTree(Direction::Convert, Path(directory), c.pattern);
    EXPECT_EQ(summary.Converted, c.matches ? 1u : 0u) << c.pattern << " " << c.name;
    EXPECT_EQ(Read(directory + "/" + c.name), c.matches ? "\xB1\r\n" : "\xB9") << c.pattern << " " << c.name;
  }
}

}  // namespace
}  // namespace verbena
