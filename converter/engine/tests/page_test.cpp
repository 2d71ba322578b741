// Tables that name their code pages: the examination, the declarations, UTF-8 by iconv, and the
// code-page file beside the store.
#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <filesystem>

#include "engine/conversion_engine.h"
#include "engine/declarations.h"
#include "engine/page_examination.h"
#include "tables/store_pages.h"
#include "tables/tcstream.h"
#include "testing/scratch_dir.h"

namespace verbena {
namespace {

// Tests the handling of code pages from the bottom up: the finder and rewriter of charset
// declarations on strings, the examination and its verdict, the engine on files in a scratch
// folder, and the code pages kept beside a table store. The string tests feed the same input in
// blocks of different sizes, and the result must not change with the cut. The engine tests share a
// fixture, and the file left by one conversion is often the input of the next, so their steps
// depend on their order. Expected single-byte texts come from iconv by way of Recode.
std::string Recode(const std::string& text, const char* from, const char* to) {
  iconv_t cd = iconv_open(to, from);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  // Room for four bytes out of each byte in, plus 16, so iconv does not stop for lack of space: a
  // 5-byte text gets 36 bytes. The surplus is cut off at the end.
  std::string out(text.size() * 4 + 16, '\0');
  // iconv takes a pointer to non-const input although it only reads the text, hence the cast.
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char* outp = out.data();
  std::size_t outLeft = out.size();
  // iconv moves both pointers and lowers both counts as it works. It returns -1 for a byte or
  // character it cannot carry over, so a test text that does not fit the target page fails here,
  // with the text shown.
  EXPECT_NE(iconv(cd, &in, &inLeft, &outp, &outLeft), static_cast<std::size_t>(-1)) << text;
  iconv_close(cd);
  // outLeft is what iconv left unused, so the difference is the length actually written.
  out.resize(out.size() - outLeft);
  return out;
}
std::string Cp1250(const std::string& utf8) { return Recode(utf8, "UTF-8", "CP1250"); }
std::string Iso(const std::string& utf8) { return Recode(utf8, "UTF-8", "ISO-8859-2"); }

// ---------------------------------------------------------------------------------------------
// Declarations

TEST(Declarations, EveryFormIsFoundAndNothingElse) {
  struct Case {
    std::string tag;
    std::string charset;  // empty: no declaration
  };
  const Case cases[] = {
      {R"(<meta http-equiv="Content-Type" content="text/html; charset=windows-1250">)", "windows-1250"},
      {R"(<META HTTP-EQUIV='content-type' CONTENT='text/html;charset=ISO-8859-2'>)", "ISO-8859-2"},
      {R"(<meta content="text/html; charset = utf-8" http-equiv=Content-Type />)", "utf-8"},
      {R"(<meta charset="windows-1250">)", "windows-1250"},
      {R"(<Meta Charset=UTF-8>)", "UTF-8"},
      {"<meta\ncharset='iso-8859-2'/>", "iso-8859-2"},
      {R"(<?xml version="1.0" encoding="windows-1250"?>)", "windows-1250"},
      {R"(<?XML VERSION='1.0' ENCODING='ISO-8859-2'?>)", "ISO-8859-2"},
      {R"(<?xml version="1.0"?>)", ""},
      {R"(<meta name="author" content="Jan">)", ""},
      {R"(<metadata charset="utf-8">)", ""},
      {R"(<p charset="utf-8">)", ""},
      {R"(<meta charset="">)", ""},
  };
  for (const Case& c : cases) {
    const std::optional<CharsetSpan> span = DeclaredCharset(c.tag);
    // An empty expected charset means that no span may come back. This also covers a meta tag
    // whose charset attribute is present but empty: it counts as no declaration.
    if (c.charset.empty()) {
      EXPECT_FALSE(span) << c.tag;
    } else {
      // Stops the test before the empty optional would be read below.
      ASSERT_TRUE(span) << c.tag;
      // The span counts from the start of the tag and covers the name alone, without quotes or
      // blanks around it. The letter case is compared as written, since the rewriter replaces
      // exactly these bytes.
      EXPECT_EQ(c.tag.substr(span->Offset, span->Length), c.charset) << c.tag;
    }
  }
  // The lookup takes aliases in any letter case. A charset that exists but is none of the three
  // pages handled here, such as iso-8859-1, gives None, just as an unknown name would.
  EXPECT_EQ(CodePageOfCharset("X-CP1250"), CodePage::Windows1250);
  EXPECT_EQ(CodePageOfCharset("Latin2"), CodePage::Iso88592);
  EXPECT_EQ(CodePageOfCharset("UTF8"), CodePage::Utf8);
  EXPECT_EQ(CodePageOfCharset("iso-8859-1"), CodePage::None);
}

// The rewritten page, fed in blocks of every size from 1 byte up: the same bytes whatever the
// blocks, only the charset name changed, a declaration inserted where it belongs.
std::string Rewrite(const std::string& page, CodePage from, CodePage to, std::size_t block) {
  // Two passes over the page: the scan has to see all the tags first, because the rewriter takes
  // the finished result in its constructor and must know at its first byte whether and where to
  // insert a declaration.
  MarkupScan scan;
  TagStream tags([](std::string_view) {}, [&](std::string_view tag, std::size_t offset) { scan.Tag(tag, offset); });
  // substr shortens the last block by itself when fewer than `block` bytes remain.
  for (std::size_t i = 0; i < page.size(); i += block) tags.Feed(std::string_view(page).substr(i, block));
  tags.Finish();
  std::string out;
  // The rewriter hands its output over in pieces, which are joined here; the text is complete only
  // after Finish.
  DeclarationRewriter rewriter(from, to, scan.Result(), [&](std::string_view bytes) { out += bytes; });
  for (std::size_t i = 0; i < page.size(); i += block) rewriter.Feed(std::string_view(page).substr(i, block));
  rewriter.Finish();
  return out;
}

TEST(Declarations, RewrittenInPlaceOrInsertedWhereBrowsersLook) {
  // The declaration expected wherever one is inserted for ISO-8859-2. It ends in a plain '>',
  // unlike the one for a page with an XML prolog, which is checked after the loop.
  const std::string meta88592 = R"(<meta http-equiv="Content-Type" content="text/html; charset=iso-8859-2">)";
  struct Case {
    const char* what;
    std::string page, expected;
  };
  const Case cases[] = {
      {"http-equiv, kept letter case around it",
       "<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=Windows-1250\"></HEAD>",
       "<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=iso-8859-2\"></HEAD>"},
      {"HTML5 and an XML prolog, both",
       "<?xml version='1.0' encoding='cp1250'?>\n<html><head><meta charset=windows-1250 /></head>",
       "<?xml version='1.0' encoding='iso-8859-2'?>\n<html><head><meta charset=iso-8859-2 /></head>"},
      {"another charset stays", "<head><meta charset=\"koi8-r\"></head>", "<head><meta charset=\"koi8-r\"></head>"},
      {"a page found in the source that said otherwise", "<head><meta charset=\"utf-8\"></head>",
       "<head><meta charset=\"iso-8859-2\"></head>"},
      {"no declaration: after the head start tag", "<html lang=\"pl\">\n  <head id=h>\n<title>x</title>",
       "<html lang=\"pl\">\n  <head id=h>" + meta88592 + "\n<title>x</title>"},
      {"one-line head", "<html><head><title>x</title></head><body>a<b</body>",
       "<html><head>" + meta88592 + "<title>x</title></head><body>a<b</body>"},
      {"no head: before the first element", "<!DOCTYPE html>\n<!-- c -->\n<p>tekst</p>",
       "<!DOCTYPE html>\n<!-- c -->\n" + meta88592 + "<p>tekst</p>"},
      {"a head start tag past 1,024 bytes does not count", "<html>" + std::string(1100, ' ') + "<head></head>",
       meta88592 + "<html>" + std::string(1100, ' ') + "<head></head>"},
      {"no markup at all: at the start", "tekst", meta88592 + "tekst"},
  };
  for (const Case& c : cases) {
    // Blocks of 1 byte cut every tag and every charset name. Blocks of 7 cut at odd places:
    // "<html><head>" arrives as "<html><" and "head>". The last size is larger than any page here,
    // so the page comes whole.
    for (std::size_t block : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
      EXPECT_EQ(Rewrite(c.page, CodePage::Windows1250, CodePage::Iso88592, block), c.expected)
          << c.what << ", blocks of " << block;
    }
  }
  // XHTML gets its declaration closed as XML.
  EXPECT_EQ(Rewrite("<?xml version=\"1.0\"?><html><head></head>", CodePage::Iso88592, CodePage::Utf8, 3),
            "<?xml version=\"1.0\"?><html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
            "charset=utf-8\" /></head>");
}

// ---------------------------------------------------------------------------------------------
// Examination

Examination Examine(const std::string& bytes, bool html, std::size_t block) {
  // `html` says whether the bytes are to be taken as an HTML page. The verdict is asked for only
  // after the last block, since a character cut short at the very end shows only then: the pangram
  // without its last byte ends in 0xC5, the first half of "ń".
  PageExaminer examiner(html);
  for (std::size_t i = 0; i < bytes.size(); i += block) examiner.Feed(std::string_view(bytes).substr(i, block));
  return examiner.Finish();
}

// Of the pangram's letters only ą, ś and ź have different bytes in the two single-byte pages: B9,
// 9C, 9F in Windows-1250 against B1, B6, BC in ISO-8859-2. "żółw łóżko" has none of them and so
// stays undecided. The bytes C0 AF are letters in both pages, while 80 is the euro sign in
// Windows-1250 and a control code in ISO-8859-2.
TEST(Examination, TellsTheCodePagesApartByTheLettersThatDiffer) {
  const std::string pangram = "Zażółć gęślą jaźń";
  struct Case {
    const char* what;
    std::string bytes;
    Holds holds;
  };
  const Case cases[] = {
      {"ASCII", "plain text\r\n", Holds::Ascii},
      {"UTF-8", pangram, Holds::Utf8},
      {"UTF-8 with a 4-byte character", "emoji \xF0\x9F\x98\x80", Holds::Utf8},
      {"Windows-1250", Cp1250(pangram), Holds::Windows1250},
      {"ISO-8859-2", Iso(pangram), Holds::Iso88592},
      {"Windows-1250 by its quotation mark alone", Cp1250("„cytat”"), Holds::Windows1250},
      {"letters both read alike", Cp1250("żółw łóżko"), Holds::Undecided},
      {"UTF-8 cut short at the end", pangram.substr(0, pangram.size() - 1), Holds::BrokenUtf8},
      {"UTF-8 with a stray Windows-1250 letter", pangram + Cp1250(" ą"), Holds::BrokenUtf8},
      {"an overlong UTF-8 form is no UTF-8", "a\xC0\xAF", Holds::Undecided},
      {"nor is a surrogate", "\xED\xA0\x80", Holds::Windows1250},
  };
  for (const Case& c : cases) {
    // Small blocks split characters of several bytes, so the examiner must carry its state from
    // one block to the next: with blocks of 2 the emoji arrives as F0 9F and then 98 80.
    for (std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{1000}}) {
      EXPECT_EQ(Examine(c.bytes, false, block).Content, c.holds) << c.what << ", blocks of " << block;
    }
  }
  // Blocks of 5 cut the charset name itself, which stands at offsets 27 to 38, at 30 and at 35.
  // FirstCharset keeps the spelling of the page, Declared is the code page it stands for.
  const Examination page = Examine("<html><head><META CHARSET='Windows-1250'></head>", true, 5);
  EXPECT_TRUE(page.Markup.Declares);
  EXPECT_EQ(page.Markup.FirstCharset, "Windows-1250");
  EXPECT_EQ(page.Markup.Declared, CodePage::Windows1250);
}

// The letters decide at the byte that makes the decision, however the file is cut into blocks: a
// page whose first thousand-odd letters are Windows-1250 and whose rest is full of ISO-8859-2
// letters reads as Windows-1250 fed whole as well as fed a byte at a time (the examination stops
// counting once the letters tell, and a text file is read no further).
TEST(Examination, TheVerdictDoesNotDependOnHowThePageIsCutIntoBlocks) {
  // 0x9C is "ś" in Windows-1250 and 0xB1 is "ą" in ISO-8859-2. A block of 4096 holds 1,100 of the
  // first and 2,996 of the second, so weighing whole blocks would tip the verdict the other way,
  // while single bytes would not.
  const std::string page = std::string(1100, '\x9C') + std::string(5000, '\xB1');
  for (std::size_t block : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, page.size()}) {
    EXPECT_EQ(Examine(page, false, block).Content, Holds::Windows1250) << "blocks of " << block;
    EXPECT_EQ(Examine(page, true, block).Content, Holds::Windows1250) << "an HTML page, blocks of " << block;
  }
}

TEST(Examination, LeavesAloneWhatIsConvertedAlready) {
  // Builds an examination by hand, so that the decision is tested apart from the examiner. A
  // declaration counts as present only when a page is given for it.
  auto examined = [](Holds holds, bool html = false, CodePage declared = CodePage::None) {
    Examination e;
    e.Content = holds;
    e.Html = html;
    e.Markup.Declares = declared != CodePage::None;
    e.Markup.Declared = declared;
    return e;
  };
  constexpr CodePage W = CodePage::Windows1250, I = CodePage::Iso88592, U = CodePage::Utf8;
  // `source` is the page the table reads and `target` the one it writes. `reason` is the text
  // shown for a file left alone, and is empty when the file is to be converted.
  struct Case {
    Examination found;
    CodePage source, target;
    bool convert;
    std::string reason;
  };
  const Case cases[] = {
      {examined(Holds::Windows1250), W, I, true, ""},
      {examined(Holds::Iso88592), W, I, false, "już w ISO-8859-2"},
      {examined(Holds::Windows1250), I, W, false, "już w Windows-1250"},
      {examined(Holds::Utf8), W, I, false, "to jest UTF-8"},
      {examined(Holds::Utf8), W, U, false, "już w UTF-8"},
      {examined(Holds::Utf8), U, W, true, ""},
      {examined(Holds::Windows1250), U, I, false, "to nie jest UTF-8, tylko Windows-1250"},
      {examined(Holds::Ascii), W, U, false, "czysty ASCII, taki sam w każdym kodowaniu"},
      {examined(Holds::Ascii, true), W, U, true, ""},
      {examined(Holds::Ascii, true, U), W, U, false, "już w UTF-8"},
      {examined(Holds::Undecided, true, I), W, I, false, "już w ISO-8859-2"},
      {examined(Holds::Undecided, true, W), W, I, true, ""},
      {examined(Holds::Undecided), W, I, true, ""},
      {examined(Holds::Undecided, true, I), W, U, false, "deklaruje ISO-8859-2, a tabela czyta Windows-1250"},
      {examined(Holds::Ascii, true, W), I, U, false, "deklaruje Windows-1250, a tabela czyta ISO-8859-2"},
      {examined(Holds::Iso88592), W, U, false, "to jest ISO-8859-2, a tabela czyta Windows-1250"},
      {examined(Holds::Iso88592), I, U, true, ""},
      {examined(Holds::BrokenUtf8), W, U, false, "to jest UTF-8, choć z błędami"},
      {examined(Holds::BrokenUtf8), U, W, false, "to nie jest poprawny UTF-8"},
  };
  for (const Case& c : cases) {
    // The letters come before the declaration, which settles only what they leave open: undecided
    // bytes declared as the target are left alone, declared as the source they are converted.
    // Plain ASCII text has nothing to change, but an ASCII page in HTML without a declaration is
    // still converted.
    const Verdict v = Decide(c.found, c.source, c.target, false);
    EXPECT_EQ(v.Convert, c.convert) << c.reason;
    EXPECT_EQ(v.Reason, c.reason);
    // Force overrides every refusal in the table, and leaves the cases that convert anyway as they
    // are.
    EXPECT_TRUE(Decide(c.found, c.source, c.target, true).Convert) << "forced: " << c.reason;
  }
}

// ---------------------------------------------------------------------------------------------
// Converting with tables that name their code pages

struct QuietHost : ConverterHost {
  // Handed to the engine by value through ReadSettings, so a test changes it here before a
  // conversion.
  EngineSettings settings;
  // Filled by FileFinished in the order in which files are finished; the tree test looks through
  // it.
  std::vector<FileResult> results;
  EngineSettings ReadSettings() override { return settings; }
  // Every question gets a "no", so a test must not depend on a confirmation; SetUp switches the
  // overwrite warning off for this reason.
  bool AskYesNo(const std::string&, const std::string&, MessageIcon) override { return false; }
  void SetStatus(const std::string&) override {}
  void SetWaitCursor(bool) override {}
  void Beep() override {}
  void ProcessEvents() override {}
  void SetWindowEnabled(bool) override {}
  void ReportTreeProgress(const TreeProgress&) override {}
  void FileFinished(const FileResult& r) override { results.push_back(r); }
  void ShowNewBackups() override {}
};

// Gives each test a scratch folder, a table set with one pair table and the built-in tables, and a
// silent host. The set and the settings last for the whole test, so a setting such as Force stays
// on for later conversions until it is changed.
class Pages : public ::testing::Test {
 protected:
  void SetUp() override {
    // Windows-1250 to ISO-8859-2 by the Polish letters whose bytes differ.
    pairsId_ = set_.AddNew("Polskie");
    T_KArr& pairs = *set_.FindById(pairsId_);
    // Six pairs are enough for Polish: the remaining Polish letters have the same byte in both
    // pages and pass through untouched.
    for (const char* letter : {"ą", "ś", "ź", "Ą", "Ś", "Ź"}) pairs.AddPair(Cp1250(letter), Iso(letter));
    pairs.FromPage = CodePage::Windows1250;
    pairs.ToPage = CodePage::Iso88592;
    set_.AddBuiltinTables();
    host_.settings.WarnBeforeOverwrite = false;
  }
  std::string Path(const std::string& name) const { return scratch_.Path(name); }
  void Write(const std::string& name, const std::string& bytes) { testing::WriteFile(Path(name), bytes); }
  std::string Read(const std::string& name) const { return testing::ReadFile(Path(name)); }
  // Makes a new engine for each file, so only the files, the tables and the settings carry over
  // from one call to the next. With Deconvert the same table is used from its target page back to
  // its source page.
  FileResult Convert(const std::string& name, std::int32_t table, Direction d = Direction::Convert) {
    host_.settings.SelectedTableId = table;
    ConversionEngine engine(set_, host_);
    return engine.ConvertFile(Path(name), d);
  }

  // Declared first and therefore destroyed last, after the tables and the host.
  testing::ScratchDir scratch_{"verbena-pages"};
  T_Konv set_;
  std::int32_t pairsId_ = 0;
  QuietHost host_;
};

TEST_F(Pages, BytesStayExactlyAsTheyAreButTheLetters) {
  // Mixed line ends, a byte 26 and what follows it, no line end at the end: all kept.
  const std::string text = "Zażółć\r\ngęślą\njaźń\r\x1A tail";
  Write("a.txt", Cp1250(text));
  EXPECT_EQ(Convert("a.txt", pairsId_).Outcome, FileOutcome::Converted);
  EXPECT_EQ(Read("a.txt"), Iso(text));
  // A second time: left alone, named.
  const FileResult again = Convert("a.txt", pairsId_);
  EXPECT_EQ(again.Outcome, FileOutcome::AlreadyConverted);
  EXPECT_EQ(again.Detail, "już w ISO-8859-2");
  EXPECT_EQ(Read("a.txt"), Iso(text));
  // De-converting goes back.
  EXPECT_EQ(Convert("a.txt", pairsId_, Direction::Deconvert).Outcome, FileOutcome::Converted);
  // The round trip gives back the first bytes exactly, because the pairs can be turned round
  // without two letters sharing a byte.
  EXPECT_EQ(Read("a.txt"), Cp1250(text));
}

// A table naming its code pages whose pairs each search for one byte, some giving longer texts:
// every byte becomes its text, line ends, byte 26 and all kept, also in lines longer than a block
// and with a CR as the very last byte; what the table's own ConvertLine makes of the whole file.
TEST_F(Pages, BytesBecomeTheirTextsThroughLongLinesAndBlockEdges) {
  const std::int32_t id = set_.AddNew("Encje");
  T_KArr& table = *set_.FindById(id);
  // The replacement holds the searched byte itself, so a second pass over the output would show as
  // "&amp;amp;".
  table.AddPair("&", "&amp;");
  // One byte grows to five here, as the letter inside the reference is written in UTF-8: "&#", two
  // bytes, ";". Output positions therefore drift away from input positions within a block.
  for (const char* letter : {"ą", "ś", "ź"}) table.AddPair(Cp1250(letter), "&#" + std::string(letter) + ";");
  // "ż" is 0xBF in both pages, so this pair replaces a byte with itself.
  table.AddPair(Cp1250("ż"), Iso("ż"));
  table.FromPage = CodePage::Windows1250;
  table.ToPage = CodePage::Iso88592;
  const std::string letters = Cp1250("Zażółć gęślą jaźń & ");
  // `letters` is 20 bytes in Windows-1250, so 157,287 copies are joined, 3,145,740 bytes without a
  // line end.
  std::string longLine;
  while (longLine.size() < (3 << 20)) longLine += letters;
  for (const std::string& text : {letters + "\r\n" + letters + "\n\x1A" + letters + "\r", longLine + "\r\n" + longLine,
                                  longLine + "\n" + letters + "\r"}) {
    Write("e.txt", text);
    ASSERT_EQ(Convert("e.txt", id).Outcome, FileOutcome::Converted);
    // ConvertLine follows the direction kept in the table, so the forward one is set here whatever
    // the engine left in it.
    table.Reverse = false;
    // The whole file goes in as if it were one line. This is a fair comparison because no pair
    // searches for a line end or byte 26.
    EXPECT_EQ(Read("e.txt"), table.ConvertLine(text)) << text.size();
  }
}

TEST_F(Pages, AUtf8PageGivenASingleByteTableStaysByteForByteUnlessForced) {
  // "ť" is C5 A5 in UTF-8, and A5 is "Ą" in Windows-1250, a byte the table searches for. A
  // conversion byte by byte would thus break this letter, while the bytes of "Zażółć" hold none of
  // the six.
  const std::string page = "<html><head><meta charset=\"utf-8\"></head><body>Zaťółć Zażółć</body></html>\n";
  Write("u.html", page);
  const FileResult r = Convert("u.html", pairsId_);
  EXPECT_EQ(r.Outcome, FileOutcome::AlreadyConverted);
  EXPECT_EQ(r.Detail, "to jest UTF-8");
  EXPECT_EQ(Read("u.html"), page);
  host_.settings.Force = true;
  EXPECT_EQ(Convert("u.html", pairsId_).Outcome, FileOutcome::Converted);
  // Shows that the page does contain something the table changes, so the refusal above is what
  // kept it intact.
  EXPECT_NE(Read("u.html"), page);
}

TEST_F(Pages, Utf8BothWaysByIconvWithoutAByteOrderMark) {
  const std::string text = "<p>„Zażółć gęślą jaźń” – 5 €</p>\r\n";
  Write("a.html", Cp1250(text));
  EXPECT_EQ(Convert("a.html", kBuiltinCp1250ToUtf8Id).Outcome, FileOutcome::Converted);
  // Only the beginning of the declaration; each check adds the charset and the closing characters
  // it expects.
  const std::string meta = R"(<meta http-equiv="Content-Type" content="text/html; charset=)";
  // The text has no head, so the declaration goes before its first element.
  EXPECT_EQ(Read("a.html"), meta + "utf-8\">" + text);
  EXPECT_EQ(Convert("a.html", kBuiltinCp1250ToUtf8Id).Outcome, FileOutcome::AlreadyConverted);
  EXPECT_EQ(Convert("a.html", kBuiltinCp1250ToUtf8Id, Direction::Deconvert).Outcome, FileOutcome::Converted);
  // Going back does not remove the declaration inserted on the way out: it stays and now names
  // windows-1250. The file is therefore longer than the one first written.
  EXPECT_EQ(Read("a.html"), Cp1250(meta + "windows-1250\">" + text));

  // Large enough that characters of two and three bytes fall across the blocks read.
  std::string big;
  while (big.size() < (1u << 19) + 7) big += "żółw € ";
  // Each repeat is 12 bytes in UTF-8, the euro sign taking three of them, which makes 524,304
  // bytes in all.
  Write("big.txt", big);
  // ISO-8859-2 has no euro sign, so this attempt is refused. It has to come before the next one,
  // which needs the file still in UTF-8 and succeeds because Windows-1250 has the sign.
  EXPECT_EQ(Convert("big.txt", kBuiltinIso88592ToUtf8Id, Direction::Deconvert).Outcome, FileOutcome::CantHold);
  EXPECT_EQ(Read("big.txt"), big);
  EXPECT_EQ(Convert("big.txt", kBuiltinCp1250ToUtf8Id, Direction::Deconvert).Outcome, FileOutcome::Converted);
  EXPECT_EQ(Read("big.txt"), Cp1250(big));
  EXPECT_EQ(Convert("big.txt", kBuiltinCp1250ToUtf8Id).Outcome, FileOutcome::Converted);
  EXPECT_EQ(Read("big.txt"), big);
}

TEST_F(Pages, ACharacterTheTargetCannotHoldLeavesTheFileAndIsNamed) {
  Write("euro.txt", "ok\nten kosztuje 5 €\n");
  FileResult r = Convert("euro.txt", kBuiltinIso88592ToUtf8Id, Direction::Deconvert);
  EXPECT_EQ(r.Outcome, FileOutcome::CantHold);
  EXPECT_NE(r.Detail.find(Path("euro.txt")), std::string::npos) << r.Detail;
  EXPECT_NE(r.Detail.find("line 2"), std::string::npos) << r.Detail;
  EXPECT_NE(r.Detail.find("\"€\" (U+20AC)"), std::string::npos) << r.Detail;
  EXPECT_EQ(Read("euro.txt"), "ok\nten kosztuje 5 €\n");
  // A byte that Windows-1250 leaves undefined is no character to carry over.
  Write("odd.txt", "a\x98z");
  r = Convert("odd.txt", kBuiltinCp1250ToUtf8Id);
  EXPECT_EQ(r.Outcome, FileOutcome::CantHold);
  // There is no character to quote for this byte, so the message gives its value instead.
  EXPECT_NE(r.Detail.find("0x98"), std::string::npos) << r.Detail;
  EXPECT_EQ(Read("odd.txt"), "a\x98z");
}

TEST_F(Pages, ATreeIntoAnotherFolderKeepsItsFolders) {
  // Parents come before their children, since mkdir makes one level at a time.
  for (const char* dir : {"t", "t/a", "t/a/b", "t/c", "out"}) ASSERT_EQ(::mkdir(Path(dir).c_str(), 0755), 0);
  // All three files have the same name, so a copy that dropped the folders would write them over
  // one another in "out".
  Write("t/x.txt", Cp1250("ą"));
  Write("t/a/b/x.txt", Cp1250("ś"));
  Write("t/c/x.txt", "ascii");
  host_.settings.SelectedTableId = pairsId_;
  host_.settings.CopyToDirectory = true;
  host_.settings.DestinationDirectory = Path("out");
  ConversionEngine engine(set_, host_);
  // Paths below "out" are counted from the folder given here, so "t" itself does not appear in
  // them.
  const BatchSummary summary = engine.ConvertTree(Direction::Convert, Path("t"), "*.txt");
  EXPECT_EQ(summary.Converted, 2u);
  // The ASCII file counts as already converted although no conversion ever ran on it: its bytes
  // are the same in both pages.
  EXPECT_EQ(summary.AlreadyConverted, 1u);
  EXPECT_EQ(Read("out/x.txt"), Iso("ą"));
  EXPECT_EQ(Read("out/a/b/x.txt"), Iso("ś"));
  EXPECT_EQ(Read("out/c/x.txt"), "ascii");  // left alone, and copied as it is
  for (const FileResult& r : host_.results) EXPECT_FALSE(r.TargetIsTemporary) << r.Path;
  EXPECT_EQ(Read("t/x.txt"), Cp1250("ą"));
}

// ---------------------------------------------------------------------------------------------
// The code pages beside the store

TEST_F(Pages, CodePagesTravelBesideTheStoreThroughRenamesAndCopies) {
  // A set of its own, so that the ids and the count checked below do not include the fixture's
  // table.
  T_Konv set;
  const std::int32_t named = set.AddNew("Nazwana");
  set.FindById(named)->AddPair("\xB9", "\xB1");
  set.FindById(named)->FromPage = CodePage::Windows1250;
  set.FindById(named)->ToPage = CodePage::Iso88592;
  const std::int32_t plain = set.AddNew("Zwykła");
  set.FindById(plain)->AddPair("a", "b");
  // Added before saving on purpose, to show that saving leaves them out and that they do not raise
  // LastId.
  set.AddBuiltinTables();
  const std::string store = Path("s.MV32Dta");
  // An empty string means success; anything else is the problem in words.
  ASSERT_EQ(SaveStoreFile(store, set), "");

  // The built-in tables are never stored; the store keeps its layout.
  StoreRead read = ReadStoreFile(store);
  EXPECT_EQ(read.Condition, StoreRead::State::Whole);
  EXPECT_EQ(read.CodePagesProblem, "");
  ASSERT_EQ(read.Set.Count(), 2);
  EXPECT_EQ(read.Set.LastId, 2);
  EXPECT_EQ(read.Set.FindById(named)->FromPage, CodePage::Windows1250);
  EXPECT_EQ(read.Set.FindById(named)->ToPage, CodePage::Iso88592);
  EXPECT_FALSE(read.Set.FindById(plain)->NamesCodePages());

  // Renamed and copied: both keep them.
  read.Set.FindById(named)->Name = "Inna nazwa";
  const std::int32_t copy = read.Set.AddCopy(read.Set.FindById(named)->CloneTable());
  ASSERT_EQ(SaveStoreFile(store, read.Set), "");
  T_Konv again = ReadStoreFile(store).Set;
  EXPECT_TRUE(again.FindById(named)->NamesCodePages());
  EXPECT_TRUE(again.FindById(copy)->NamesCodePages());

  // Another program that knows nothing of the file: a copy it made is found by its pairs, a
  // table whose pairs it changed converts as a table without code pages.
  again.FindById(named)->AddPair("\x9C", "\xB6");
  auto foreign = again.FindById(copy)->CloneTable();
  foreign->Name = "kopia obca";
  again.Append(std::move(foreign));
  // Id 9 has no entry in the code-page file, so only equal pairs can lead to the pages of this
  // table.
  again.Table(again.Count() - 1).Id = 9;
  {
    // Writes the store alone, without SaveStoreFile, so the code-page file beside it keeps its
    // earlier content, as after a program that does not know it. The stream is closed before the
    // store is read again.
    TCSTREAM stream(store, false, TCSTREAM::CreateNew);
    ASSERT_TRUE(WriteSet(stream, again));
    stream.Close();
  }
  T_Konv seen = ReadStoreFile(store).Set;
  EXPECT_FALSE(seen.FindById(named)->NamesCodePages());
  EXPECT_TRUE(seen.FindById(copy)->NamesCodePages());
  EXPECT_TRUE(seen.FindById(9)->NamesCodePages());

  // A copy of a built-in table has neither its iconv nor its code pages: no pairs, no pages.
  seen.AddBuiltinTables();
  const auto builtinCopy = seen.FindById(kBuiltinCp1250ToUtf8Id)->CloneTable();
  EXPECT_EQ(builtinCopy->Builtin, BuiltinTable::None);
  EXPECT_FALSE(builtinCopy->NamesCodePages());
  // Nor can it be deleted.
  seen.DeleteById(kBuiltinCp1250ToUtf8Id);
  EXPECT_NE(seen.FindById(kBuiltinCp1250ToUtf8Id), nullptr);
}

TEST_F(Pages, ADamagedCodePageFileIsReadWithCare) {
  T_Konv set;
  const std::int32_t id = set.AddNew("T");
  set.FindById(id)->AddPair("x", "y");
  const std::string store = Path("s.MV32Dta");
  ASSERT_EQ(SaveStoreFile(store, set), "");
  EXPECT_FALSE(testing::PathExists(CodePagesPath(store)));  // nothing to keep: no file made
  // A valid entry: the id, the fingerprint of the pairs, the page read and the page written,
  // parted by tabs and ended by a line feed.
  const std::string good = std::to_string(id) + "\t" + PairsFingerprint(*set.FindById(id)) + "\tUTF-8\tWindows-1250\n";
  // `named` tells whether the table ends up with its pages, `problem` whether something is
  // reported. Both can be true: bad lines are reported and skipped, and a good line after them
  // still counts. A wrong first line or a file over the size limit discards everything.
  struct Case {
    std::string file;
    bool named;
    bool problem;
  };
  const Case cases[] = {
      {"Verbena code pages 1\n" + good, true, false},
      {"Verbena code pages 1\nrubbish\n1\tzz\tUTF-8\n" + good, true, true},
      {"Verbena code pages 1\n" + std::to_string(id) + "\t" + PairsFingerprint(*set.FindById(id)) + "\tKOI8\tUTF-8\n",
       false, true},
      {"something else\n" + good, false, true},
      {std::string(kMaxCodePagesFile + 10, 'x'), false, true},
  };
  for (const Case& c : cases) {
    testing::WriteFile(CodePagesPath(store), c.file);
    const StoreRead read = ReadStoreFile(store);
    EXPECT_EQ(read.Set.FindById(id)->NamesCodePages(), c.named) << c.file.substr(0, 40);
    EXPECT_EQ(!read.CodePagesProblem.empty(), c.problem) << read.CodePagesProblem;
    // Trouble in the code-page file never makes the store itself count as damaged.
    EXPECT_EQ(read.Condition, StoreRead::State::Whole);
  }
  // A FIFO in its place is refused at once, not waited on.
  ::unlink(CodePagesPath(store).c_str());
  ASSERT_EQ(::mkfifo(CodePagesPath(store).c_str(), 0644), 0);
  // Opening a FIFO for reading normally waits for a writer, and there is none here, so a plain
  // open would hang the test.
  const StoreRead fifo = ReadStoreFile(store);
  EXPECT_NE(fifo.CodePagesProblem, "");
  // The tables are still read in full, only without their code pages.
  EXPECT_EQ(fifo.Set.Count(), 1);
}

}  // namespace
}  // namespace verbena
