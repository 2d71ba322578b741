#include "tables/t_konv.h"

#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

namespace verbena {

// ---------------------------------------------------------------------------------------------
// Letter case in Windows-1250

namespace {

// Lower-case form of every Windows-1250 byte, worked out once from the code page (decoded with
// iconv) and the Unicode case mapping of the C.UTF-8 locale; ASCII alone when either is missing.
const std::array<unsigned char, 256>& LowerTable1250() {
  static const std::array<unsigned char, 256> table = [] {
    std::array<unsigned char, 256> t{};
    for (int b = 0; b < 256; ++b) t[b] = static_cast<unsigned char>(b);
    for (int b = 'A'; b <= 'Z'; ++b) t[b] = static_cast<unsigned char>(b - 'A' + 'a');

    iconv_t decode = iconv_open("UCS-4LE", "CP1250");
    iconv_t encode = iconv_open("CP1250", "UCS-4LE");
    locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (decode != reinterpret_cast<iconv_t>(-1) && encode != reinterpret_cast<iconv_t>(-1) &&
        loc != static_cast<locale_t>(nullptr)) {
      for (int b = 128; b < 256; ++b) {
        char in = static_cast<char>(b);
        unsigned char ucs[4];
        char* inp = &in;
        size_t inLeft = 1;
        char* outp = reinterpret_cast<char*>(ucs);
        size_t outLeft = 4;
        iconv(decode, nullptr, nullptr, nullptr, nullptr);
        if (iconv(decode, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1)) continue;
        std::uint32_t cp = ucs[0] | (ucs[1] << 8) | (ucs[2] << 16) | (std::uint32_t{ucs[3]} << 24);
        std::uint32_t lower = static_cast<std::uint32_t>(towlower_l(static_cast<wint_t>(cp), loc));
        if (lower == cp) continue;
        unsigned char lowerUcs[4] = {
            static_cast<unsigned char>(lower & 0xFF), static_cast<unsigned char>((lower >> 8) & 0xFF),
            static_cast<unsigned char>((lower >> 16) & 0xFF), static_cast<unsigned char>(lower >> 24)};
        char back[4];
        inp = reinterpret_cast<char*>(lowerUcs);
        inLeft = 4;
        outp = back;
        outLeft = sizeof back;
        iconv(encode, nullptr, nullptr, nullptr, nullptr);
        if (iconv(encode, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1)) continue;
        if (sizeof back - outLeft == 1) t[b] = static_cast<unsigned char>(back[0]);
      }
    }
    if (loc != static_cast<locale_t>(nullptr)) freelocale(loc);
    if (decode != reinterpret_cast<iconv_t>(-1)) iconv_close(decode);
    if (encode != reinterpret_cast<iconv_t>(-1)) iconv_close(encode);
    return t;
  }();
  return table;
}

bool StartsWithUpperAscii(std::string_view line, std::string_view upperPrefix) {
  if (line.size() < upperPrefix.size()) return false;
  for (std::size_t i = 0; i < upperPrefix.size(); ++i) {
    char c = line[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upperPrefix[i]) return false;
  }
  return true;
}

}  // namespace

bool EqualsIgnoreCase1250(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const auto& lower = LowerTable1250();
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower[static_cast<unsigned char>(a[i])] != lower[static_cast<unsigned char>(b[i])]) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Rewriting a line
//
// The pairs are compiled once per table state and direction into steps:
//  - a pair with a one-byte search text replaces every occurrence in one pass: no replacement can
//    create a new occurrence of a single byte unless it holds the byte itself, and then it must
//    resume behind. Such a pair rewrites each byte on its own, so a run of them composes into one
//    table from every byte to its final text, applied in a single pass;
//  - a longer search text whose replacement does not contain it follows the restart rule: the
//    text before a replacement holds no occurrence, so searching again from the start of the line
//    only needs what that text ends with (kept by a matching automaton) and the replacement read
//    again, never the whole line (see ApplyRestart);
//  - a longer search text contained in its replacement is replaced left to right, resuming behind
//    each inserted text.

struct ConvertPlan {
  enum class Kind { Bytes, Restart, Resume };
  struct Step {
    Kind kind = Kind::Bytes;
    // Bytes: what each byte becomes; `single` marks bytes that become exactly one byte, `map[b]`.
    std::array<std::string, 256> images;
    std::array<bool, 256> single{};
    std::array<unsigned char, 256> map{};
    // Restart, Resume
    std::string search;
    std::string replacement;
    // Restart: the search text's matching automaton, 256 entries per state; state k is a match.
    std::vector<std::uint32_t> automaton;
  };
  std::uint64_t version = 0;
  bool reverse = false;
  std::vector<Step> steps;
};

namespace {

using Step = ConvertPlan::Step;

// Images longer than this end a run of one-byte steps, so that a table such as 'a'->'aa' repeated
// many times costs only what the lines that hold the byte cost.
constexpr std::size_t kMaxByteImage = 4096;

std::size_t FindIn(std::string_view text, std::size_t from, std::string_view needle) {
  if (from > text.size() || needle.size() > text.size() - from) return std::string_view::npos;
  const void* hit = memmem(text.data() + from, text.size() - from, needle.data(), needle.size());
  if (!hit) return std::string_view::npos;
  return static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
}

Step IdentityBytes() {
  Step step;
  step.kind = ConvertPlan::Kind::Bytes;
  for (int b = 0; b < 256; ++b) {
    step.images[static_cast<std::size_t>(b)] = std::string(1, static_cast<char>(b));
  }
  return step;
}

// Adds the pair (one-byte search) to a run; false, leaving the run as it was, when an image would
// grow beyond `limit`.
bool ComposeBytes(Step& step, char search, const std::string& replacement, std::size_t limit) {
  std::array<std::string, 256> next;
  for (std::size_t b = 0; b < 256; ++b) {
    const std::string& image = step.images[b];
    if (image.find(search) == std::string::npos) {
      next[b] = image;
      continue;
    }
    std::string rewritten;
    for (char c : image) {
      if (c == search) {
        rewritten += replacement;
      } else {
        rewritten += c;
      }
    }
    if (rewritten.size() > limit) return false;
    next[b] = std::move(rewritten);
  }
  step.images = std::move(next);
  return true;
}

void FinishBytes(Step& step) {
  for (std::size_t b = 0; b < 256; ++b) {
    step.single[b] = step.images[b].size() == 1;
    step.map[b] = step.single[b] ? static_cast<unsigned char>(step.images[b][0]) : 0;
  }
}

void ApplyBytes(std::string& line, const Step& step) {
  // In place while every byte stays one byte; a copy from the first byte that does not.
  const std::size_t n = line.size();
  char* data = line.data();
  std::size_t i = 0;
  for (; i < n; ++i) {
    const auto c = static_cast<unsigned char>(data[i]);
    if (!step.single[c]) break;
    data[i] = static_cast<char>(step.map[c]);
  }
  if (i == n) return;
  std::string out;
  out.reserve(n + n / 4 + 16);
  out.append(line, 0, i);
  for (; i < n; ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (step.single[c]) {
      out.push_back(static_cast<char>(step.map[c]));
    } else {
      out.append(step.images[c]);
    }
  }
  line.swap(out);
}

void ApplyResume(std::string& line, std::string_view search, std::string_view replacement) {
  std::size_t hit = FindIn(line, 0, search);
  if (hit == std::string::npos) return;
  std::string out;
  out.reserve(line.size() + replacement.size() * 4);
  std::size_t pos = 0;
  while (hit != std::string::npos) {
    out.append(line, pos, hit - pos);
    out.append(replacement);
    pos = hit + search.size();
    hit = FindIn(line, pos, search);
  }
  out.append(line, pos, std::string::npos);
  line.swap(out);
}

constexpr std::size_t kMaxGrownLine = std::size_t{64} << 20;

// The usual matching automaton of a search text (Knuth-Morris-Pratt, all 256 bytes per state):
// entry state * 256 + byte is the length of the longest end of (the first `state` bytes + byte)
// that begins the text.
std::vector<std::uint32_t> BuildAutomaton(std::string_view search) {
  const std::size_t k = search.size();
  std::vector<std::uint32_t> dfa(k * 256, 0);
  dfa[static_cast<unsigned char>(search[0])] = 1;
  std::size_t fallback = 0;
  for (std::size_t state = 1; state < k; ++state) {
    for (std::size_t b = 0; b < 256; ++b) dfa[state * 256 + b] = dfa[fallback * 256 + b];
    dfa[state * 256 + static_cast<unsigned char>(search[state])] = static_cast<std::uint32_t>(state + 1);
    fallback = dfa[fallback * 256 + static_cast<unsigned char>(search[state])];
  }
  return dfa;
}

std::string EndlessPairMessage(std::string_view search, std::string_view replacement) {
  return "the pair '" + std::string(search) + "' -> '" + std::string(replacement) +
         "' does not come to an end on a line";
}

std::string LongPairMessage(std::string_view search, std::string_view replacement, std::size_t steps) {
  return "the pair '" + std::string(search) + "' -> '" + std::string(replacement) + "' took more than " +
         std::to_string(steps) + " replacements on one line and was given up";
}

// A pair whose replacement is as long as its search text keeps the line's length; it can move
// text along the line ('ba' -> 'ab' sorts it, about length^2 / 4 replacements), so it is allowed
// a number of replacements that grows with the square of the line's length.
std::size_t StepLimit(std::size_t length) {
  constexpr std::size_t kMaxSteps = std::size_t{1} << 32;
  if (length > (std::size_t{1} << 20)) return kMaxSteps;
  return std::min(kMaxSteps, length * length / 2 + 256 * length + 65536);
}

// The restart rule for a search text of two or more bytes that the replacement does not contain.
//
// The line is read as a stream: the bytes still to read are `pending` (a stack, its top the next
// byte) followed by the rest of the input. Read bytes go to `out`, which never holds a whole
// occurrence, and an automaton tracks how much of the search text `out` ends with. When `out`
// ends with the whole search text, that is the line's first occurrence: it is taken off `out`
// and the replacement is pushed on `pending`, to be read again from the state before the
// occurrence, exactly as searching again from the start of the line would find it. A byte is read
// once from the input and once per replacement it belongs to, so the cost is linear in the line
// and the replacements made. Where no partial match is under way, the input is searched with
// memmem instead of byte by byte.
void ApplyRestart(std::string& line, const Step& step) {
  const std::string_view search = step.search;
  const std::string_view replacement = step.replacement;
  std::size_t hit = FindIn(line, 0, search);
  if (hit == std::string::npos) return;
  const std::size_t k = search.size();
  const std::uint32_t* dfa = step.automaton.data();
  // Some pairs never finish (with 'ab' -> 'bbaa', "aab" grows for ever). Unless the pair
  // shortens the line, which always ends, a line is given up once it grows past `sizeLimit` or
  // takes more than `stepLimit` replacements, rather than filling the memory or running for
  // ever: a growing pair that has replaced more than 256 times per byte is running away, while a
  // pair that keeps the line's length is allowed StepLimit.
  const bool shrinks = replacement.size() < k;
  const bool keepsLength = replacement.size() == k;
  const std::size_t sizeLimit = std::max<std::size_t>(kMaxGrownLine, 16 * line.size());
  const std::size_t stepLimit = keepsLength ? StepLimit(line.size()) : 256 * line.size() + 65536;
  std::size_t steps = 0;

  std::string out;
  out.reserve(line.size() + replacement.size() * 4);
  std::string pending;  // reversed: back() is the next byte
  std::size_t rest = 0;
  // The automaton's state for the end of `out`: the longest end of `out` that begins the search
  // text. It depends only on the last k - 1 bytes, as `out` holds no whole occurrence.
  auto stateOfOut = [&]() -> std::uint32_t {
    std::uint32_t state = 0;
    for (std::size_t i = out.size() >= k - 1 ? out.size() - (k - 1) : 0; i < out.size(); ++i) {
      state = dfa[state * 256 + static_cast<unsigned char>(out[i])];
    }
    return state;
  };
  auto replaceAtEnd = [&]() {
    out.resize(out.size() - k);
    pending.append(replacement.rbegin(), replacement.rend());
    if (shrinks) return;
    if (++steps > stepLimit && keepsLength) {
      throw std::length_error(LongPairMessage(search, replacement, stepLimit));
    }
    if (steps > stepLimit || out.size() + pending.size() + (line.size() - rest) > sizeLimit) {
      throw std::length_error(EndlessPairMessage(search, replacement));
    }
  };

  // The first occurrence is known already.
  out.append(line, 0, hit + k);
  rest = hit + k;
  replaceAtEnd();
  std::uint32_t state = stateOfOut();
  for (;;) {
    if (!pending.empty() || state != 0) {
      // Byte by byte while replacements are being read again or a match may be under way.
      char c;
      if (!pending.empty()) {
        c = pending.back();
        pending.pop_back();
      } else if (rest < line.size()) {
        c = line[rest++];
      } else {
        break;
      }
      out.push_back(c);
      state = dfa[state * 256 + static_cast<unsigned char>(c)];
      if (state == k) {
        replaceAtEnd();
        state = stateOfOut();
      }
      continue;
    }
    // Nothing pending and no partial match: the next occurrence lies wholly in the input.
    const std::size_t next = FindIn(line, rest, search);
    if (next == std::string::npos) {
      out.append(line, rest, std::string::npos);
      break;
    }
    out.append(line, rest, next + k - rest);
    rest = next + k;
    replaceAtEnd();
    state = stateOfOut();
  }
  line.swap(out);
}

void ApplyStep(std::string& line, const Step& step) {
  switch (step.kind) {
    case ConvertPlan::Kind::Bytes:
      ApplyBytes(line, step);
      break;
    case ConvertPlan::Kind::Restart:
      ApplyRestart(line, step);
      break;
    case ConvertPlan::Kind::Resume:
      ApplyResume(line, step.search, step.replacement);
      break;
  }
}

}  // namespace

const ConvertPlan& T_KArr::CurrentPlan() const {
  if (plan_ && plan_->version == version_ && plan_->reverse == Reverse) return *plan_;
  auto plan = std::make_shared<ConvertPlan>();
  plan->version = version_;
  plan->reverse = Reverse;
  bool inByteRun = false;
  for (const T_KonS& pair : pairs_) {
    const std::string& search = Reverse ? pair.ToText : pair.FromText;
    const std::string& replacement = Reverse ? pair.FromText : pair.ToText;
    if (search.empty() || search == replacement) continue;
    if (search.size() == 1) {
      if (!inByteRun || !ComposeBytes(plan->steps.back(), search[0], replacement, kMaxByteImage)) {
        if (inByteRun) FinishBytes(plan->steps.back());
        plan->steps.push_back(IdentityBytes());
        inByteRun = true;
        ComposeBytes(plan->steps.back(), search[0], replacement, std::string::npos);
      }
      continue;
    }
    if (inByteRun) FinishBytes(plan->steps.back());
    inByteRun = false;
    Step step;
    step.kind = replacement.find(search) != std::string::npos ? ConvertPlan::Kind::Resume : ConvertPlan::Kind::Restart;
    step.search = search;
    step.replacement = replacement;
    if (step.kind == ConvertPlan::Kind::Restart) step.automaton = BuildAutomaton(search);
    plan->steps.push_back(std::move(step));
  }
  if (inByteRun) FinishBytes(plan->steps.back());
  plan_ = std::move(plan);
  return *plan_;
}

std::optional<std::array<unsigned char, 256>> T_KArr::ByteMap() const {
  std::array<unsigned char, 256> map;
  for (std::size_t b = 0; b < 256; ++b) map[b] = static_cast<unsigned char>(b);
  for (const Step& step : CurrentPlan().steps) {
    if (step.kind != ConvertPlan::Kind::Bytes) return std::nullopt;
    for (std::size_t b = 0; b < 256; ++b) {
      if (!step.single[map[b]]) return std::nullopt;
      map[b] = step.map[map[b]];
    }
  }
  return map;
}

std::optional<std::array<std::string, 256>> T_KArr::ByteImages(std::size_t limit) const {
  std::array<std::string, 256> images;
  for (std::size_t b = 0; b < 256; ++b) images[b] = std::string(1, static_cast<char>(b));
  for (const Step& step : CurrentPlan().steps) {
    if (step.kind != ConvertPlan::Kind::Bytes) return std::nullopt;
    for (std::string& image : images) {
      std::string next;
      for (const char c : image) next += step.images[static_cast<unsigned char>(c)];
      if (next.size() > limit) return std::nullopt;
      image = std::move(next);
    }
  }
  return images;
}

void T_KArr::ConvertLineInPlace(std::string& line) const {
  const ConvertPlan& plan = CurrentPlan();
  for (const Step& step : plan.steps) ApplyStep(line, step);
}

std::string T_KArr::ConvertLine(std::string_view line) const {
  std::string result(line);
  ConvertLineInPlace(result);
  return result;
}

void MetaTagScan::Add(std::string_view line) {
  if (line.starts_with(kMetaTag)) hasMetaTag_ = true;
  if (StartsWithUpperAscii(line, "<TITLE>")) title_ = lines_;
  ++lines_;
}

std::optional<std::size_t> MetaTagScan::Index(bool addIsoTag) const {
  if (!addIsoTag || hasMetaTag_) return std::nullopt;
  return title_;
}

std::optional<std::size_t> T_KArr::MetaTagIndex(const std::vector<std::string_view>& lines) const {
  MetaTagScan scan;
  for (std::string_view line : lines) scan.Add(line);
  return scan.Index(AddIsoTag);
}

void T_KArr::ConvertLines(std::vector<std::string>& lines) const {
  MetaTagScan scan;
  for (const std::string& line : lines) scan.Add(line);
  const std::optional<std::size_t> metaTag = scan.Index(AddIsoTag);
  for (std::string& line : lines) ConvertLineInPlace(line);
  if (metaTag) {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*metaTag), std::string(kMetaTag));
  }
}

// ---------------------------------------------------------------------------------------------
// T_KArr

T_KArr::T_KArr(std::int32_t id, std::string name) : Name(std::move(name)), Id(id) {}

void T_KArr::AddPair(std::string fromText, std::string toText) {
  pairs_.push_back(T_KonS{std::move(fromText), std::move(toText)});
  Changed();
}

bool T_KArr::HasFromText(std::string_view text) const {
  for (const T_KonS& pair : pairs_) {
    if (pair.FromText == text) return true;
  }
  return false;
}

void T_KArr::DeletePair(int index) {
  if (index < 0 || index >= PairCount()) return;
  pairs_.erase(pairs_.begin() + index);
  Changed();
}

void T_KArr::ClearPairs() {
  pairs_.clear();
  Changed();
}

void T_KArr::SetPair(int index, std::string fromText, std::string toText) {
  if (index < 0 || index >= PairCount()) return;
  pairs_[static_cast<std::size_t>(index)] = T_KonS{std::move(fromText), std::move(toText)};
  Changed();
}

std::unique_ptr<T_KArr> T_KArr::CloneTable() const {
  auto copy = std::make_unique<T_KArr>(0, "INTERNAL_KOPY");
  copy->pairs_ = pairs_;
  if (Builtin == BuiltinTable::None) {  // a built-in table's code pages belong to its iconv
    copy->FromPage = FromPage;
    copy->ToPage = ToPage;
  }
  copy->Changed();
  return copy;
}

void T_KArr::FillGrid(PairGridSink& grid) const {
  for (int i = 0; i < PairCount(); ++i) {
    grid.SetCell(i + 1, 0, pairs_[static_cast<std::size_t>(i)].FromText);
    grid.SetCell(i + 1, 1, pairs_[static_cast<std::size_t>(i)].ToText);
  }
  grid.SetRowCount(std::max(PairCount() + 1, 2));
}

// ---------------------------------------------------------------------------------------------
// T_Konv

std::int32_t T_Konv::NextId() { return ++LastId; }

T_KArr* T_Konv::FindById(std::int32_t id) {
  int index = IndexOfId(id);
  return index < 0 ? nullptr : tables_[static_cast<std::size_t>(index)].get();
}

const T_KArr* T_Konv::FindById(std::int32_t id) const {
  int index = IndexOfId(id);
  return index < 0 ? nullptr : tables_[static_cast<std::size_t>(index)].get();
}

int T_Konv::IndexOfId(std::int32_t id) const {
  for (std::size_t i = 0; i < tables_.size(); ++i) {
    if (tables_[i]->Id == id) return static_cast<int>(i);
  }
  return -1;
}

bool T_Konv::NameExists(std::string_view name) const {
  for (const auto& table : tables_) {
    if (EqualsIgnoreCase1250(table->Name, name)) return true;
  }
  return false;
}

std::int32_t T_Konv::AddNew(std::string name) {
  const std::int32_t id = NextId();
  InsertStored(std::make_unique<T_KArr>(id, std::move(name)));
  return id;
}

std::int32_t T_Konv::AddCopy(std::unique_ptr<T_KArr> table) {
  if (!table) return -1;
  const std::int32_t id = NextId();
  table->Id = id;
  if (NameExists(table->Name)) table->Name += "(kopia " + std::to_string(id) + ")";
  InsertStored(std::move(table));
  return id;
}

bool T_Konv::MergeImport(const T_Konv& other) {
  const int count = other.Count();  // fixed first: merging a set into itself must end
  bool appended = false;
  for (int i = 0; i < count; ++i) {
    const T_KArr& source = other.Table(i);
    if (source.Builtin != BuiltinTable::None) continue;
    std::unique_ptr<T_KArr> clone = source.CloneTable();
    clone->Name = source.Name;
    clone->Id = NextId();
    if (NameExists(clone->Name)) clone->Name = "(import " + std::to_string(clone->Id) + ") " + clone->Name;
    InsertStored(std::move(clone));
    appended = true;
  }
  return appended;
}

void T_Konv::DeleteById(std::int32_t id) {
  int index = IndexOfId(id);
  // A built-in table comes with the program: it can't be removed.
  if (index >= 0 && tables_[static_cast<std::size_t>(index)]->Builtin == BuiltinTable::None) {
    tables_.erase(tables_.begin() + index);
  }
}

void T_Konv::InsertStored(std::unique_ptr<T_KArr> table) {
  const auto firstBuiltin =
      std::find_if(tables_.begin(), tables_.end(), [](const auto& t) { return t->Builtin != BuiltinTable::None; });
  tables_.insert(firstBuiltin, std::move(table));
}

void T_Konv::Append(std::unique_ptr<T_KArr> table) {
  if (table) tables_.push_back(std::move(table));
}

void T_Konv::FillList(TableListSink& list) const {
  list.Clear();
  for (const auto& table : tables_) {
    list.AddItem(table->Builtin == BuiltinTable::None ? table->Name : table->Name + std::string(kBuiltinMark),
                 table->Id);
  }
}

void T_Konv::AddBuiltinTables() {
  for (const auto& table : tables_) {
    if (table->Builtin != BuiltinTable::None) return;
  }
  auto add = [this](std::int32_t id, const char* name, BuiltinTable kind, CodePage from) {
    auto table = std::make_unique<T_KArr>(id, name);
    table->Builtin = kind;
    table->FromPage = from;
    table->ToPage = CodePage::Utf8;
    tables_.push_back(std::move(table));
  };
  add(kBuiltinCp1250ToUtf8Id, "CP1250 -> UTF-8", BuiltinTable::Cp1250ToUtf8, CodePage::Windows1250);
  add(kBuiltinIso88592ToUtf8Id, "ISO-8859-2 -> UTF-8", BuiltinTable::Iso88592ToUtf8, CodePage::Iso88592);
}

int T_Konv::StoredCount() const {
  return static_cast<int>(
      std::count_if(tables_.begin(), tables_.end(), [](const auto& t) { return t->Builtin == BuiltinTable::None; }));
}

}  // namespace verbena
