// Builds the table store that ships with Verbena, from the code pages as glibc's iconv knows
// them:
//   1 "CP1250 -> ISO-8859-2"   one pair for every byte whose character differs between the code
//                              pages and that ISO-8859-2 also holds, to that character's byte;
//   2 "ISO-8859-2 -> CP1250"   the same the other way;
//   3 "Polskie litery CP1250 <-> ISO-8859-2"  the Polish letters whose bytes differ;
//   4 "CP1250 -> ISO-8859-2 (encje HTML)"  table 1, and every character that ISO-8859-2 lacks
//                              ("„", "€", "–") as its numeric HTML entity ("&#8222;");
//   5 "CP1250 -> encje HTML"   every non-ASCII character of Windows-1250 as its numeric entity;
//   6 "ISO-8859-2 -> encje HTML"  the same for ISO-8859-2 (its C1 control bytes 0x80 to 0x9F are
//                              no characters of a page and stay as they are).
// Tables 1 to 4 name their code pages, 5 and 6 the one they read (in the code-page file beside
// the store, "<store>.kodowania").
// In tables 1 and 2 a character that the target code page lacks gets no pair. Spelling it in
// ASCII would give pairs such as "‹" -> "<" and "•" -> "o", and de-converting with the table would
// then turn every "<" and every "o" of a page into those characters. An entity can't be mistaken
// for text that way, so the entity tables de-convert exactly.
// Pairs apply one after another, so a pair whose output byte is another pair's input byte must
// come after that pair; the tables are ordered so, and the build fails on a cycle.
//
// Usage: verbena_make_store OUTPUT
#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tables/store_pages.h"
#include "tables/tcstream.h"

namespace {

using verbena::T_KArr;
using verbena::T_Konv;

// The text converted from one code page to another, or none when iconv refuses it.
std::optional<std::string> Recode(const std::string& text, const char* from, const char* to) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out(text.size() * 8 + 16, '\0');
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char* outp = out.data();
  size_t outLeft = out.size();
  const size_t rc = iconv(cd, &in, &inLeft, &outp, &outLeft);
  const size_t flushed = rc == static_cast<size_t>(-1) ? rc : iconv(cd, nullptr, nullptr, &outp, &outLeft);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1) || flushed == static_cast<size_t>(-1) || inLeft != 0) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

struct Pair {
  std::string from, to;
};

// The code point of one byte of a code page; none when the code page leaves the byte undefined.
std::optional<std::uint32_t> CodePoint(unsigned char byte, const char* codePage) {
  const auto utf32 = Recode(std::string(1, static_cast<char>(byte)), codePage, "UTF-32LE");
  if (!utf32 || utf32->size() != 4) return std::nullopt;
  const auto u = [&](int i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>((*utf32)[static_cast<std::size_t>(i)]));
  };
  return u(0) | (u(1) << 8) | (u(2) << 16) | (u(3) << 24);
}

std::string Entity(std::uint32_t codePoint) { return "&#" + std::to_string(codePoint) + ";"; }

// Pairs for every byte from `first` on that `source` defines and `target` (when given) lacks, to
// the character's numeric entity.
std::vector<Pair> EntityPairs(const char* source, const char* target, int first) {
  std::vector<Pair> pairs;
  for (int b = first; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::optional<std::uint32_t> code = CodePoint(static_cast<unsigned char>(b), source);
    if (!code) continue;
    if (target && Recode(byte, source, target)) continue;
    pairs.push_back({byte, Entity(*code)});
  }
  return pairs;
}

// Pairs for every byte whose character differs between `source` and `target`, mapped to the
// target's byte of the same character; bytes whose character the target lacks get none.
std::vector<Pair> DifferingBytes(const char* source, const char* target) {
  std::vector<Pair> pairs;
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const auto asSource = Recode(byte, source, "UTF-8");
    const auto asTarget = Recode(byte, target, "UTF-8");
    if (!asSource || asSource == asTarget) continue;
    const auto converted = Recode(byte, source, target);
    if (!converted || converted->empty() || *converted == byte) continue;
    pairs.push_back({byte, *converted});
  }
  return pairs;
}

// Orders one-byte pairs so that converting is exact: a pair that produces byte x must come after
// the pair that consumes x. Returns false on a cycle.
bool OrderChains(std::vector<Pair>& pairs) {
  std::map<std::string, std::size_t> consumer;  // from text -> index
  for (std::size_t i = 0; i < pairs.size(); ++i) consumer[pairs[i].from] = i;
  std::vector<int> state(pairs.size(), 0);  // 0 new, 1 on the path, 2 placed
  std::vector<Pair> ordered;
  // Place the consumer of every byte a pair produces before the pair itself.
  auto place = [&](auto&& self, std::size_t i) -> bool {
    if (state[i] == 2) return true;
    if (state[i] == 1) return false;
    state[i] = 1;
    for (char c : pairs[i].to) {
      auto it = consumer.find(std::string(1, c));
      if (it != consumer.end() && it->second != i && !self(self, it->second)) return false;
    }
    state[i] = 2;
    ordered.push_back(pairs[i]);
    return true;
  };
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (!place(place, i)) return false;
  }
  pairs = std::move(ordered);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: verbena_make_store OUTPUT\n");
    return 2;
  }
  T_Konv set;
  using verbena::CodePage;
  struct CodePageTable {
    const char* name;
    const char* source;
    const char* target;
    CodePage from, to;
  };
  for (const CodePageTable& t :
       {CodePageTable{"CP1250 -> ISO-8859-2", "CP1250", "ISO-8859-2", CodePage::Windows1250, CodePage::Iso88592},
        CodePageTable{"ISO-8859-2 -> CP1250", "ISO-8859-2", "CP1250", CodePage::Iso88592, CodePage::Windows1250}}) {
    std::vector<Pair> pairs = DifferingBytes(t.source, t.target);
    if (pairs.empty() || !OrderChains(pairs)) {
      std::fprintf(stderr, "verbena_make_store: can't build an exact table \"%s\"\n", t.name);
      return 1;
    }
    T_KArr& table = *set.FindById(set.AddNew(t.name));
    for (const Pair& p : pairs) table.AddPair(p.from, p.to);
    table.FromPage = t.from;
    table.ToPage = t.to;
  }

  const std::string letters = "ąćęłńóśźżĄĆĘŁŃÓŚŹŻ";  // UTF-8
  T_KArr& polish = *set.FindById(set.AddNew("Polskie litery CP1250 <-> ISO-8859-2"));
  polish.FromPage = CodePage::Windows1250;
  polish.ToPage = CodePage::Iso88592;
  std::set<std::string> froms, tos;
  for (std::size_t i = 0; i < letters.size(); i += 2) {
    const std::string letter = letters.substr(i, 2);
    const auto cp = Recode(letter, "UTF-8", "CP1250");
    const auto iso = Recode(letter, "UTF-8", "ISO-8859-2");
    if (!cp || !iso) {
      std::fprintf(stderr, "verbena_make_store: iconv lacks a Polish letter\n");
      return 1;
    }
    if (*cp == *iso) continue;
    polish.AddPair(*cp, *iso);
    froms.insert(*cp);
    tos.insert(*iso);
  }
  for (const std::string& t : tos) {
    if (froms.count(t)) {
      std::fprintf(stderr, "verbena_make_store: the Polish letters chain; the table would not be exact\n");
      return 1;
    }
  }

  // The entity tables name the code page they read; what they write is ASCII in any page, so
  // they name no target and convert by the rules of tables without code pages, except the first,
  // whose result is ISO-8859-2.
  struct EntityTable {
    const char* name;
    std::vector<Pair> pairs;
    CodePage from, to;
  };
  std::vector<Pair> withEntities = DifferingBytes("CP1250", "ISO-8859-2");
  for (Pair& p : EntityPairs("CP1250", "ISO-8859-2", 128)) withEntities.push_back(std::move(p));
  for (EntityTable& t : std::vector<EntityTable>{
           {"CP1250 -> ISO-8859-2 (encje HTML)", std::move(withEntities), CodePage::Windows1250, CodePage::Iso88592},
           {"CP1250 -> encje HTML", EntityPairs("CP1250", nullptr, 128), CodePage::Windows1250, CodePage::None},
           {"ISO-8859-2 -> encje HTML", EntityPairs("ISO-8859-2", nullptr, 0xA0), CodePage::Iso88592,
            CodePage::None}}) {
    if (t.pairs.empty() || !OrderChains(t.pairs)) {
      std::fprintf(stderr, "verbena_make_store: can't build an exact table \"%s\"\n", t.name);
      return 1;
    }
    T_KArr& table = *set.FindById(set.AddNew(t.name));
    for (const Pair& p : t.pairs) table.AddPair(p.from, p.to);
    table.FromPage = t.from;
    table.ToPage = t.to;
  }

  std::remove(argv[1]);  // a fresh file, without a backup of an earlier build's
  std::remove(verbena::CodePagesPath(argv[1]).c_str());
  const std::string error = verbena::SaveStoreFile(argv[1], set);
  if (!error.empty()) {
    std::fprintf(stderr, "verbena_make_store: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
