/*
 * Checks how a T_KArr rewrites a line by running its from/to pairs one after another, how
 * ConvertLines places a meta tag before a title, and how a T_Konv keeps a numbered set of such
 * tables. The line tests build tables through MakeTable and compare ConvertLine with results
 * worked out by hand or with ReferenceConvert, which applies the literal rule. The set tests
 * follow LastId, the last number handed out, from which adding, copying and merging continue.
 * Small recording sinks keep what a table or set writes out, so that it can be compared.
 */
#include "tables/t_konv.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "testing/convert_reference.h"

namespace verbena {
namespace {

using testing::Pairs;

// Pairs are added in the order given, and that order is part of the result, because a later pair
// works on the output of the earlier ones.
std::unique_ptr<T_KArr> MakeTable(const Pairs& pairs, bool reverse = false) {
  auto table = std::make_unique<T_KArr>(1, "t");
  for (const auto& [from, to] : pairs) table->AddPair(from, to);
  table->Reverse = reverse;
  return table;
}

using testing::ReferenceConvert;

// The name becomes part of the generated test's name, so it has to be unique in the list and made
// of letters and digits.
struct LineCase {
  const char* name;
  Pairs pairs;
  bool reverse;
  std::string line;
  std::string expected;
};

// GoogleTest picks this up by argument-dependent lookup; without it a failing case would be shown
// as a dump of the struct's raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class ConvertLineCases : public ::testing::TestWithParam<LineCase> {};

TEST_P(ConvertLineCases, RewritesAsTheRuleSays) {
  const LineCase& c = GetParam();
  auto table = MakeTable(c.pairs, c.reverse);
  EXPECT_EQ(table->ConvertLine(c.line), c.expected);
}

// With aab to a, "aaaabbb" becomes "aaabb", then "aab", then "a": after a replacement the search
// must step back, since the new text can join what stands before it. When the replacement contains
// the search text, as & in &amp;, the search goes on behind the inserted text, or it would never
// end. Reverse swaps the two sides of each pair but keeps the pair order, so "c" under a/b, b/c
// first looks for b, finds none, then turns c into b.
INSTANTIATE_TEST_SUITE_P(
    Rules, ConvertLineCases,
    ::testing::Values(
        LineCase{"LaterPairsSeeEarlierOutput", {{"a", "b"}, {"b", "c"}}, false, "a", "c"},
        LineCase{"ReplacementJoinsTextBefore", {{"ab", "b"}}, false, "aab", "b"},
        LineCase{"RestartReachesBackIntoEarlierText", {{"aab", "a"}}, false, "aaaabbb", "a"},
        LineCase{"ReverseSearchesToText", {{"x", "yy"}}, true, "yyy", "xy"},
        LineCase{"ReverseIsNotTheInverse", {{"a", "b"}, {"b", "c"}}, true, "c", "b"},
        LineCase{"EmptySearchChangesNothing", {{"", "zz"}}, false, "abc", "abc"},
        LineCase{"EmptySearchInReverse", {{"q", ""}}, true, "abc", "abc"},
        LineCase{"LetterCaseMatters", {{"a", "b"}}, false, "aA", "bA"},
        LineCase{"DeletionByEmptyReplacement", {{"xy", ""}}, false, "xxyyz", "z"},
        LineCase{"AmpersandResumesBehindInsertedText", {{"&", "&amp;"}}, false, "a&b&&", "a&amp;b&amp;&amp;"},
        LineCase{"LongerSearchInsideReplacementResumes", {{"ab", "xaby"}}, false, "abab", "xabyxaby"},
        LineCase{"WindowsPolishLetters", {{"\xB9", "\xB1"}, {"\x9C", "\xB6"}}, false, "\xB9\x9C!", "\xB1\xB6!"},
        LineCase{"ByteSwapNeedsItsOrder", {{"b", "c"}, {"a", "b"}}, false, "ab", "bc"},
        LineCase{"OneByteToMany", {{"a", "bcb"}}, false, "aa", "bcbbcb"},
        LineCase{"NoOccurrence", {{"zz", "y"}}, false, "abc", "abc"}),
    [](const auto& info) { return std::string(info.param.name); });

// The linear algorithm must give the literal rule's result on lines full of interacting
// occurrences, in both directions, for every kind of pair (one byte or several, growing,
// shrinking, deleting, and replacements that contain their own search text).
TEST(ConvertLine, MatchesTheLiteralRuleOnRandomTables) {
  // A fixed seed repeats the same tables on each run, so a reported round number can be
  // reproduced.
  std::mt19937 random(12345);
  // Three letters are few enough for short search texts to turn up often and to overlap with
  // replaced text.
  const std::string alphabet = "abc";
  // Both lengths are inclusive, so a minimum of 0 also yields empty search texts, empty
  // replacements and empty lines.
  auto text = [&](int minLength, int maxLength) {
    std::uniform_int_distribution<int> length(minLength, maxLength);
    std::uniform_int_distribution<int> letter(0, static_cast<int>(alphabet.size()) - 1);
    std::string s(static_cast<std::size_t>(length(random)), ' ');
    for (char& ch : s) ch = alphabet[static_cast<std::size_t>(letter(random))];
    return s;
  };
  int compared = 0;
  for (int round = 0; round < 3000; ++round) {
    Pairs pairs;
    const int count = std::uniform_int_distribution<int>(1, 4)(random);
    for (int i = 0; i < count; ++i) pairs.emplace_back(text(0, 4), text(0, 4));
    const bool reverse = (round % 2) == 1;
    const std::string line = text(0, 40);
    std::string expected = line;
    // The reference rewrites expected in place. When it returns false there is no answer to
    // compare with, so the round is skipped.
    if (!ReferenceConvert(pairs, reverse, expected, 4000)) continue;
    auto table = MakeTable(pairs, reverse);
    ASSERT_EQ(table->ConvertLine(line), expected) << "round " << round << " line " << line;
    ++compared;
  }
  // Guards against a test that passes by skipping: of the 3000 rounds at most 499 may go without a
  // comparison.
  EXPECT_GT(compared, 2500);
}

// One-byte pairs are combined; texts that grow past the combining limit must still come out right.
TEST(ConvertLine, LongRunsOfGrowingOneBytePairs) {
  // Thirteen doublings turn the one a of "ba" into 8192, and b to ab then adds one more byte: 1 +
  // 8192 + 1 = 8194.
  Pairs doubling(13, {"a", "aa"});
  doubling.emplace_back("b", "ab");
  auto table = MakeTable(doubling);
  EXPECT_EQ(table->ConvertLine("x"), "x");
  std::string line = "ba";
  std::string reference = line;
  ASSERT_TRUE(ReferenceConvert(doubling, false, reference, 1 << 20));
  EXPECT_EQ(reference.size(), 8194u);
  EXPECT_EQ(table->ConvertLine(line), reference);
}

TEST(ConvertLine, GivesUpAPairThatNeverEnds) {
  auto growing = MakeTable({{"ab", "bbaa"}});
  // Each replacement forms a new occurrence: "aab" becomes "abbaa", then "bbaabaa", and so on. The
  // conversion has to end with an exception instead of looping or filling memory.
  EXPECT_THROW(growing->ConvertLine("aab"), std::length_error);
  EXPECT_EQ(growing->ConvertLine("ab"), "bbaa");  // ends when no new occurrence forms
  // Long chains of replacements that do end are carried out in full: sorting these 3000 bytes
  // takes 1500 x 1500 replacements.
  auto moving = MakeTable({{"ba", "ab"}});
  const std::string line = std::string(1500, 'b') + std::string(1500, 'a');
  EXPECT_EQ(moving->ConvertLine(line), std::string(1500, 'a') + std::string(1500, 'b'));
}

// A conversion runs before and after each change, so anything kept from the earlier pairs or
// direction would show up as a wrong result.
TEST(ConvertLine, FollowsChangesToTheTableAndItsDirection) {
  T_KArr table(1, "t");
  table.AddPair("a", "b");
  EXPECT_EQ(table.ConvertLine("ab"), "bb");
  table.AddPair("b", "c");
  // Both pairs now apply in turn: "ab" becomes "bb" and then "cc".
  EXPECT_EQ(table.ConvertLine("ab"), "cc");
  table.Reverse = true;
  // Reversed, the first pair turns b into a, giving "ac", and the second turns c into b.
  EXPECT_EQ(table.ConvertLine("bc"), "ab");
  table.SetPair(1, "b", "d");
  EXPECT_EQ(table.ConvertLine("bd"), "ab");
  table.DeletePair(0);
  // Only b/d is left and Reverse is still set, so d becomes b and the leading b stays.
  EXPECT_EQ(table.ConvertLine("bd"), "bb");
  table.ClearPairs();
  EXPECT_EQ(table.ConvertLine("bd"), "bd");
}

// ---------------------------------------------------------------------------------------------

std::vector<std::string> Convert(std::vector<std::string> lines, bool addIsoTag, const Pairs& pairs = {}) {
  // Takes the lines by value because ConvertLines changes them in place. Without pairs the texts
  // stay as they are and only the tag handling shows.
  auto table = MakeTable(pairs);
  table->AddIsoTag = addIsoTag;
  table->ConvertLines(lines);
  return lines;
}

const std::string kMeta(kMetaTag);

// The title is found whatever its letter case, and of two title lines only the later one gets the
// tag.
TEST(ConvertLines, PutsTheMetaTagBeforeTheLastTitleLine) {
  EXPECT_EQ(Convert({"<head>", "<title>Test</title>"}, true),
            (std::vector<std::string>{"<head>", kMeta, "<title>Test</title>"}));
  EXPECT_EQ(Convert({"<TITLE>a", "x", "<TiTlE>b"}, true),
            (std::vector<std::string>{"<TITLE>a", "x", kMeta, "<TiTlE>b"}));
}

TEST(ConvertLines, LeavesTheMetaTagOutWhenNotWantedOrAlreadyThere) {
  EXPECT_EQ(Convert({"<title>T"}, false), (std::vector<std::string>{"<title>T"}));
  EXPECT_EQ(Convert({"no title"}, true), (std::vector<std::string>{"no title"}));
  // A line counts as the tag when it begins with it; text after it does not matter.
  EXPECT_EQ(Convert({kMeta + " trailing", "<title>T"}, true),
            (std::vector<std::string>{kMeta + " trailing", "<title>T"}));
  // After leading spaces the tag does not count, so one is inserted.
  EXPECT_EQ(Convert({"  " + kMeta, "<title>T"}, true), (std::vector<std::string>{"  " + kMeta, kMeta, "<title>T"}));
  // A title line only counts at the start of the line.
  EXPECT_EQ(Convert({" <title>T"}, true), (std::vector<std::string>{" <title>T"}));
}

TEST(ConvertLines, JudgesTitleAndMetaTagOnTheLinesBeforeConversion) {
  // The pair turns the title into something else, yet the tag still goes before it; and a line
  // that only becomes the tag through conversion does not count as an existing tag.
  EXPECT_EQ(Convert({"<title>T", "MARK"}, true, {{"<title>", "X"}, {"MARK", kMeta}}),
            (std::vector<std::string>{kMeta, "XT", kMeta}));
}

// ---------------------------------------------------------------------------------------------

struct RecordingList : TableListSink {
  // Starts with a leftover item, so a FillList that failed to call Clear would be noticed.
  std::vector<std::pair<std::string, std::int32_t>> items{{"stale", 99}};
  void Clear() override { items.clear(); }
  void AddItem(const std::string& text, std::int32_t id) override { items.emplace_back(text, id); }
};

struct RecordingGrid : PairGridSink {
  std::vector<std::tuple<int, int, std::string>> cells;
  // -1 can't be a real row count, so it shows when SetRowCount was not called.
  int rows = -1;
  void SetCell(int row, int column, const std::string& text) override { cells.emplace_back(row, column, text); }
  void SetRowCount(int r) override { rows = r; }
};

TEST(T_KArr, PairOperations) {
  T_KArr table(3, "Tabela");
  EXPECT_TRUE(table.AddIsoTag);
  EXPECT_FALSE(table.Reverse);
  table.AddPair("a", "b");
  table.AddPair("\xB9", "a");
  EXPECT_TRUE(table.HasFromText("\xB9"));
  EXPECT_FALSE(table.HasFromText("A"));
  EXPECT_FALSE(table.HasFromText("b"));  // ToText does not count
  // With two pairs the valid indexes are 0 and 1; indexes outside that range are ignored, not
  // reported.
  table.DeletePair(2);
  table.DeletePair(-1);
  EXPECT_EQ(table.PairCount(), 2);
  table.DeletePair(0);
  ASSERT_EQ(table.PairCount(), 1);
  EXPECT_EQ(table.Pair(0), (T_KonS{"\xB9", "a"}));
}

// Only the pairs are carried over. The number, the name and both flags take fixed values whatever
// the original holds, and later changes to the clone don't reach the original.
TEST(T_KArr, CloneIsDetachedAndIndependent) {
  T_KArr table(7, "Orig");
  table.AddIsoTag = false;
  table.Reverse = true;
  table.AddPair("a", "b");
  table.AddPair("c", "d");
  auto clone = table.CloneTable();
  EXPECT_EQ(clone->Id, 0);
  EXPECT_EQ(clone->Name, "INTERNAL_KOPY");
  EXPECT_TRUE(clone->AddIsoTag);
  EXPECT_FALSE(clone->Reverse);
  EXPECT_EQ(clone->Pairs(), table.Pairs());
  clone->AddPair("e", "f");
  EXPECT_EQ(table.PairCount(), 2);
  EXPECT_EQ(clone->ConvertLine("ace"), "bdf");
}

// The first row is left unwritten, so the grid needs one row more than there are pairs, but at
// least two: no pairs give 2 rows, two pairs give 3.
TEST(T_KArr, FillGridWritesRowsFromOneAndKeepsTwoRowsAtLeast) {
  T_KArr empty(1, "e");
  RecordingGrid grid;
  empty.FillGrid(grid);
  EXPECT_TRUE(grid.cells.empty());
  EXPECT_EQ(grid.rows, 2);

  T_KArr table(1, "t");
  table.AddPair("a", "b");
  table.AddPair("c", "d");
  RecordingGrid filled;
  table.FillGrid(filled);
  EXPECT_EQ(filled.rows, 3);
  EXPECT_EQ(filled.cells,
            (std::vector<std::tuple<int, int, std::string>>{{1, 0, "a"}, {1, 1, "b"}, {2, 0, "c"}, {2, 1, "d"}}));
}

TEST(T_Konv, AddNewHandsOutNumbersAndAcceptsDuplicateNames) {
  T_Konv set;
  EXPECT_EQ(set.LastId, 0);
  EXPECT_EQ(set.AddNew("A"), 1);
  EXPECT_EQ(set.AddNew("A"), 2);
  ASSERT_EQ(set.Count(), 2);
  EXPECT_EQ(set.Table(1).Name, "A");
  EXPECT_EQ(set.FindById(2), &set.Table(1));
  EXPECT_EQ(set.FindById(3), nullptr);
}

// The distance between small and capital letters varies in this code page: BF to AF is 16, F3 to
// D3 is 32, B9 to A5 is 20. A comparison that only handles ASCII letters, or uses one fixed
// offset, fails here.
TEST(T_Konv, NameExistsIgnoresCaseOfPolishLetters) {
  T_Konv set;
  set.AddNew("Za\xBF\xF3\xB3\xE6 \xB9\x9C");  // "Zażółć ąś" in Windows-1250
  EXPECT_TRUE(set.NameExists("ZA\xAF\xD3\xA3\xC6 \xA5\x8C"));
  EXPECT_TRUE(set.NameExists("za\xBF\xF3\xB3\xE6 \xB9\x9C"));
  EXPECT_FALSE(set.NameExists("Za\xBF\xF3\xB3\xE6 \xB9"));
  EXPECT_FALSE(set.NameExists("Zazolc as"));
}

TEST(T_Konv, AddCopyNumbersAndMarksClashingNames) {
  T_Konv set;
  set.AddNew("TABELA");
  // Moves the counter ahead of the one table present, so the copy must get 5 from LastId and not
  // from the table count.
  set.LastId = 4;
  auto copy = std::make_unique<T_KArr>(0, "Tabela");
  EXPECT_EQ(set.AddCopy(std::move(copy)), 5);
  EXPECT_EQ(set.Table(1).Name, "Tabela(kopia 5)");
  EXPECT_EQ(set.Table(1).Id, 5);

  EXPECT_EQ(set.AddCopy(std::make_unique<T_KArr>(0, "Inna")), 6);
  EXPECT_EQ(set.Table(2).Name, "Inna");

  // A null table is refused with -1 and uses up no number.
  EXPECT_EQ(set.AddCopy(nullptr), -1);
  EXPECT_EQ(set.LastId, 6);
  EXPECT_EQ(set.Count(), 3);
}

// The name check has to run against the growing set: X comes in as number 2 without a clash, and x
// then clashes with that X and takes its new number 3 into its name.
TEST(T_Konv, MergeImportClonesAndMarksClashesIncludingEarlierMerged) {
  T_Konv other;
  other.AddNew("X");
  other.Table(0).AddPair("a", "b");
  other.AddNew("x");
  T_Konv set;
  set.AddNew("Y");
  EXPECT_TRUE(set.MergeImport(other));
  ASSERT_EQ(set.Count(), 3);
  EXPECT_EQ(set.Table(1).Name, "X");
  EXPECT_EQ(set.Table(1).Id, 2);
  EXPECT_EQ(set.Table(1).Pairs(), other.Table(0).Pairs());
  EXPECT_EQ(set.Table(2).Name, "(import 3) x");
  EXPECT_EQ(set.LastId, 3);
  // The source set is left as it was.
  EXPECT_EQ(other.Table(0).Name, "X");
  EXPECT_EQ(other.Table(0).Id, 1);
  EXPECT_EQ(other.Count(), 2);

  T_Konv empty;
  EXPECT_FALSE(set.MergeImport(empty));
  EXPECT_EQ(set.LastId, 3);
  EXPECT_EQ(set.Count(), 3);
}

// The source grows while it is being merged, so the merge must stop after the tables present at
// the start.
TEST(T_Konv, MergeImportOfItselfDoublesOnce) {
  T_Konv set;
  set.AddNew("A");
  EXPECT_TRUE(set.MergeImport(set));
  ASSERT_EQ(set.Count(), 2);
  EXPECT_EQ(set.Table(1).Name, "(import 2) A");
}

TEST(T_Konv, DeleteByIdRemovesTheFirstMatchOnly) {
  T_Konv set;
  set.AddNew("A");
  set.AddNew("B");
  set.AddNew("C");
  set.DeleteById(7);
  EXPECT_EQ(set.Count(), 3);
  set.DeleteById(2);
  ASSERT_EQ(set.Count(), 2);
  EXPECT_EQ(set.Table(1).Name, "C");
  EXPECT_EQ(set.LastId, 3);
  // Deleting does not lower LastId, so the freed number 2 is not given out again.
  EXPECT_EQ(set.AddNew("D"), 4);
}

TEST(T_Konv, FillListReplacesItemsInSetOrder) {
  T_Konv set;
  set.AddNew("B");
  set.AddNew("A");
  RecordingList list;
  set.FillList(list);
  EXPECT_EQ(list.items, (std::vector<std::pair<std::string, std::int32_t>>{{"B", 1}, {"A", 2}}));
}

}  // namespace
}  // namespace verbena
