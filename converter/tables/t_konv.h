// Verbena's conversion tables in memory: the substitution pair T_KonS, the named table T_KArr and
// the set of tables T_Konv.
//
// Every text here (names, FromText, ToText, lines) is a string of bytes in Windows-1250, compared
// byte by byte; nothing is decoded. The windows decode for display, the core never does.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tables/code_page.h"

namespace verbena {

// The meta tag that converting inserts before the title line of an HTML file (one whole line).
inline constexpr std::string_view kMetaTag =
    "<META HTTP-EQUIV=\"content-type\" content=\"text/html; charset=iso-8859-2\">";

// One substitution pair.
struct T_KonS {
  std::string FromText;  // what converting looks for (the editor's column "Z napisu")
  std::string ToText;    // what converting puts in its place (the editor's column "Na napis")
  bool operator==(const T_KonS&) const = default;
};

struct ConvertPlan;  // the pairs of a table compiled for ConvertLine (internal)

// A table that comes with the program and converts by glibc's iconv instead of pairs: it is
// listed with the others but never stored and never edited.
enum class BuiltinTable { None, Cp1250ToUtf8, Iso88592ToUtf8 };

// Where converting puts kMetaTag, worked out line by line from the lines as read (before they are
// converted): before the last line that begins with "<TITLE>" (letters a-z in any case), unless
// some line begins with kMetaTag itself. For files read as a stream.
class MetaTagScan {
 public:
  void Add(std::string_view line);
  // `count` lines that begin with no '<' (so neither with kMetaTag nor with "<TITLE>").
  void AddOthers(std::size_t count) { lines_ += count; }
  // The index of the line the tag goes before, or none (always none without addIsoTag).
  std::optional<std::size_t> Index(bool addIsoTag) const;

 private:
  std::size_t lines_ = 0;
  std::optional<std::size_t> title_;
  bool hasMetaTag_ = false;
};

// Where FillList puts the tables: the table list controls of both windows implement it.
class TableListSink {
 public:
  virtual ~TableListSink() = default;
  virtual void Clear() = 0;
  // text: the table's Name (Windows-1250 bytes); id: the table's Id.
  virtual void AddItem(const std::string& text, std::int32_t id) = 0;
};

// Where FillGrid puts the pairs: the editor's two-column grid implements it.
class PairGridSink {
 public:
  virtual ~PairGridSink() = default;
  // Row 0 is the header row (written by the editor); column 0 FromText, column 1 ToText;
  // text in Windows-1250 bytes.
  virtual void SetCell(int row, int column, const std::string& text) = 0;
  virtual void SetRowCount(int rows) = 0;
};

// A named, numbered table of pairs. It owns its pairs; their order is the order in which they
// are applied, shown and stored.
class T_KArr {
 public:
  T_KArr(std::int32_t id, std::string name);
  T_KArr(const T_KArr&) = delete;
  T_KArr& operator=(const T_KArr&) = delete;

  std::string Name;       // shown in the table lists; not required to be unique
  std::int32_t Id;        // 1 or more in a set, unique there; 0 for a detached copy
  bool AddIsoTag = true;  // insert the meta tag when converting an HTML file
  bool Reverse = false;   // false: FromText -> ToText; true: ToText -> FromText
  // The code pages it converts from and to (the editor's "Z kodowania" and "Na kodowanie"). A
  // table that names both has its files examined and their declarations rewritten; kept in the
  // store's code-page file, not in the store itself.
  CodePage FromPage = CodePage::None;
  CodePage ToPage = CodePage::None;
  BuiltinTable Builtin = BuiltinTable::None;

  bool NamesCodePages() const { return FromPage != CodePage::None && ToPage != CodePage::None; }
  // In the current direction (Reverse): the code page of the files it reads and the one it writes.
  CodePage SourcePage() const { return Reverse ? ToPage : FromPage; }
  CodePage TargetPage() const { return Reverse ? FromPage : ToPage; }

  // Pairs.
  void AddPair(std::string fromText, std::string toText);
  bool HasFromText(std::string_view text) const;  // exact, byte for byte
  void DeletePair(int index);                     // out-of-range index: nothing happens
  void ClearPairs();
  // Replaces the texts of pair `index`; out-of-range index: nothing happens.
  void SetPair(int index, std::string fromText, std::string toText);
  int PairCount() const { return static_cast<int>(pairs_.size()); }
  const T_KonS& Pair(int index) const { return pairs_.at(static_cast<std::size_t>(index)); }
  const std::vector<T_KonS>& Pairs() const { return pairs_; }

  // A detached copy: Id 0, Name "INTERNAL_KOPY", AddIsoTag true, Reverse false, every pair, the
  // code pages (a copy of a built-in table is an ordinary table without pairs).
  std::unique_ptr<T_KArr> CloneTable() const;

  // Writes pair i into grid row i + 1, then sets the row count to pairs + 1, at least 2.
  void FillGrid(PairGridSink& grid) const;

  // Rewrites one line by the pairs in order, in the direction given by Reverse. Each pair
  // replaces the first occurrence of its search text and searches again from the start of the
  // line, until none is left; an empty search text changes nothing. A pair whose replacement
  // contains its own search text (such as "&" -> "&amp;") resumes its search behind the inserted
  // text instead, so that it ends. Runs in time linear in the line and the replacements made.
  // Some pairs never end (with 'ab' -> 'bbaa', "aab" grows for ever): unless the pair shortens
  // the line, a line that grows past 64 MiB (or 16 times its length), or that a pair keeping the
  // line's length rewrites more than about length^2 / 2 times (at most 2^32), throws
  // std::length_error.
  std::string ConvertLine(std::string_view line) const;
  void ConvertLineInPlace(std::string& line) const;
  // In the current direction: what each byte becomes, when the pairs only ever turn one byte
  // into one byte (so that ConvertLine is that map applied to every byte); none otherwise.
  std::optional<std::array<unsigned char, 256>> ByteMap() const;
  // In the current direction: the text each byte becomes, when every pair searches for one byte
  // (so that ConvertLine is the concatenation of the texts of the line's bytes, each byte replaced
  // at most once by the table as a whole); none otherwise, or when a text would exceed `limit`.
  std::optional<std::array<std::string, 256>> ByteImages(std::size_t limit = 1 << 16) const;

  // Converts the lines of one file in place: every line by ConvertLine; then, when AddIsoTag is
  // set, no line began with kMetaTag and some line began with "<TITLE>" (letters a-z folded),
  // inserts kMetaTag as a line before the last such title line.
  void ConvertLines(std::vector<std::string>& lines) const;
  // Where ConvertLines puts kMetaTag for these lines as read (before conversion): the index of
  // the line it goes before, or none.
  std::optional<std::size_t> MetaTagIndex(const std::vector<std::string_view>& lines) const;

 private:
  const ConvertPlan& CurrentPlan() const;
  void Changed() { ++version_; }

  std::vector<T_KonS> pairs_;
  std::uint64_t version_ = 0;
  mutable std::shared_ptr<const ConvertPlan> plan_;  // compiled pairs, rebuilt after any change
};

// The set of tables. It owns its tables; the list order is the order in the store and in both
// table lists.
class T_Konv {
 public:
  T_Konv() = default;
  T_Konv(T_Konv&&) noexcept = default;
  T_Konv& operator=(T_Konv&&) noexcept = default;
  T_Konv(const T_Konv&) = delete;
  T_Konv& operator=(const T_Konv&) = delete;

  std::int32_t LastId = 0;  // the last number handed out

  std::int32_t NextId();  // ++LastId
  T_KArr* FindById(std::int32_t id);
  const T_KArr* FindById(std::int32_t id) const;
  // Index of the first table carrying id, or -1.
  int IndexOfId(std::int32_t id) const;
  // True if some table's Name equals name ignoring letter case (Windows-1250 letters included).
  bool NameExists(std::string_view name) const;

  // Appends a new empty table named `name` with Id NextId(); returns that id.
  std::int32_t AddNew(std::string name);
  // Takes over a detached table: Id NextId(); "(kopia %d)" appended to a name that exists
  // already. Returns the new id, or -1 when given none.
  std::int32_t AddCopy(std::unique_ptr<T_KArr> table);
  // Appends a clone of every table of `other` with Id NextId(), "(import %d) " put in front of a
  // name that exists already (tables merged earlier in the call count). True if any was appended.
  bool MergeImport(const T_Konv& other);
  void DeleteById(std::int32_t id);  // no such table: nothing happens

  // The tables that come with the program (BuiltinTable), appended after the stored ones when
  // the set has none yet. Their ids lie at the top of the range, where NextId never comes.
  void AddBuiltinTables();
  // The number of tables that are stored (all but the built-in ones).
  int StoredCount() const;

  // Appends a table as it is (its Id unchanged): used by the store reader.
  void Append(std::unique_ptr<T_KArr> table);

  void FillList(TableListSink& list) const;

  int Count() const { return static_cast<int>(tables_.size()); }
  T_KArr& Table(int index) { return *tables_.at(static_cast<std::size_t>(index)); }
  const T_KArr& Table(int index) const { return *tables_.at(static_cast<std::size_t>(index)); }

 private:
  // A new stored table goes after the stored ones, before the built-in ones.
  void InsertStored(std::unique_ptr<T_KArr> table);
  std::vector<std::unique_ptr<T_KArr>> tables_;
};

inline constexpr std::int32_t kBuiltinCp1250ToUtf8Id = 2147483600;
inline constexpr std::int32_t kBuiltinIso88592ToUtf8Id = 2147483601;
// Shown behind a built-in table's name in the table lists.
inline constexpr std::string_view kBuiltinMark = " (wbudowana)";

// Case-insensitive comparison of Windows-1250 texts (ASCII and the accented letters).
bool EqualsIgnoreCase1250(std::string_view a, std::string_view b);

}  // namespace verbena
