// The shipped table store converts exactly as iconv does.
#include <gtest/gtest.h>
#include <iconv.h>

#include <clocale>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "tables/tcstream.h"

namespace verbena {
namespace {

std::optional<std::string> Iconv(const std::string& text, const char* from, const char* to) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out(text.size() * 8 + 16, '\0');
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char* outp = out.data();
  size_t outLeft = out.size();
  const size_t rc = iconv(cd, &in, &inLeft, &outp, &outLeft);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1)) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

class ShippedStore : public ::testing::Test {
 protected:
  void SetUp() override {
    std::setlocale(LC_ALL, "C.UTF-8");
    set_ = LoadStoreFile(VERBENA_STORE_FILE);
    ASSERT_EQ(set_.Count(), 6);
  }
  void TearDown() override { std::setlocale(LC_ALL, "C"); }

  // Every byte of the source code page that the target also holds, in one line, converted by the
  // table, must equal iconv's output; so must each byte alone. A byte whose character the target
  // lacks is left as it is.
  void ExpectExactFor(T_KArr& table, const char* from, const char* to) {
    std::string line;
    std::string expected;
    int differing = 0;
    int missing = 0;
    table.Reverse = false;
    for (int b = 0; b < 256; ++b) {
      const std::string byte(1, static_cast<char>(b));
      if (!Iconv(byte, from, "UTF-8")) continue;  // not a character of the source code page
      const auto converted = Iconv(byte, from, to);
      const std::string want = converted ? *converted : byte;
      EXPECT_EQ(table.ConvertLine(byte), want) << "byte " << b;
      line += byte;
      expected += want;
      differing += want != byte;
      missing += !converted;
    }
    EXPECT_EQ(table.ConvertLine(line), expected);
    // Guards against a comparison that holds because iconv converted nothing.
    EXPECT_GT(line.size(), 200u);
    EXPECT_GT(differing, 0);
    EXPECT_GT(missing, 0);
  }

  T_Konv set_;
};

TEST_F(ShippedStore, HasTheSixTables) {
  EXPECT_EQ(set_.Table(0).Name, "CP1250 -> ISO-8859-2");
  EXPECT_EQ(set_.Table(1).Name, "ISO-8859-2 -> CP1250");
  EXPECT_EQ(set_.Table(2).Name, "Polskie litery CP1250 <-> ISO-8859-2");
  EXPECT_EQ(set_.Table(3).Name, "CP1250 -> ISO-8859-2 (encje HTML)");
  EXPECT_EQ(set_.Table(4).Name, "CP1250 -> encje HTML");
  EXPECT_EQ(set_.Table(5).Name, "ISO-8859-2 -> encje HTML");
  EXPECT_EQ(set_.LastId, 6);
}

// The numeric entity of a byte's character in a code page; none for a byte it leaves undefined.
std::optional<std::string> EntityOf(unsigned char byte, const char* codePage) {
  const auto utf32 = Iconv(std::string(1, static_cast<char>(byte)), codePage, "UTF-32LE");
  if (!utf32 || utf32->size() != 4) return std::nullopt;
  std::uint32_t code = 0;
  for (int i = 3; i >= 0; --i) code = (code << 8) | static_cast<unsigned char>((*utf32)[static_cast<std::size_t>(i)]);
  return "&#" + std::to_string(code) + ";";
}

// Windows-1250 to ISO-8859-2 with entities: every character ISO-8859-2 holds becomes its byte, the
// 27 it lacks become entities, in one line as byte by byte (the pairs are ordered so that Ś,
// which becomes 0xA6, is not then taken for Windows-1250's "¦" at 0xA6).
TEST_F(ShippedStore, CodePageTableWithEntitiesConvertsEveryCharacter) {
  T_KArr& table = set_.Table(3);
  table.Reverse = false;
  std::string line, expected;
  int entities = 0;
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    std::string want = byte;
    if (b >= 128) {
      if (const auto iso = Iconv(byte, "CP1250", "ISO-8859-2")) {
        want = *iso;
      } else if (const auto entity = EntityOf(static_cast<unsigned char>(b), "CP1250")) {
        want = *entity;
        ++entities;
      }
    }
    EXPECT_EQ(table.ConvertLine(byte), want) << "byte " << b;
    line += byte;
    expected += want;
  }
  EXPECT_EQ(entities, 27);
  EXPECT_EQ(table.ConvertLine(line), expected);
  EXPECT_EQ(table.ConvertLine("\x84"
                              "cytat\x94 \x8C"),
            "&#8222;cytat&#8221; \xA6");
}

// The entity tables make any page ASCII, readable under any charset, and de-converting gives back
// every one of the 256 bytes exactly.
TEST_F(ShippedStore, EntityTablesRoundTripAllBytes) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  for (const auto& [index, codePage, first] : {std::tuple{4, "CP1250", 128}, std::tuple{5, "ISO-8859-2", 0xA0}}) {
    T_KArr& table = set_.Table(index);
    table.Reverse = false;
    std::string expected;
    for (int b = 0; b < 256; ++b) {
      const auto entity = b >= first ? EntityOf(static_cast<unsigned char>(b), codePage) : std::nullopt;
      expected += entity ? *entity : std::string(1, static_cast<char>(b));
    }
    const std::string converted = table.ConvertLine(all);
    EXPECT_EQ(converted, expected) << table.Name;
    table.Reverse = true;
    EXPECT_EQ(table.ConvertLine(converted), all) << table.Name;
    // Each byte alone too (all converted first, then all back: the direction is a table setting).
    std::vector<std::string> singles;
    table.Reverse = false;
    for (int b = 0; b < 256; ++b) singles.push_back(table.ConvertLine(std::string(1, static_cast<char>(b))));
    table.Reverse = true;
    for (int b = 0; b < 256; ++b) {
      EXPECT_EQ(table.ConvertLine(singles[static_cast<std::size_t>(b)]), std::string(1, static_cast<char>(b)))
          << table.Name << " byte " << b;
    }
  }
  EXPECT_EQ(set_.Table(4).PairCount(), 123);  // Windows-1250 leaves five bytes undefined
  EXPECT_EQ(set_.Table(5).PairCount(), 96);
}

TEST_F(ShippedStore, CodePageTablesConvertExactlyAsIconv) {
  ExpectExactFor(set_.Table(0), "CP1250", "ISO-8859-2");
  ExpectExactFor(set_.Table(1), "ISO-8859-2", "CP1250");
}

TEST_F(ShippedStore, DeConvertingWithACodePageTableLeavesPlainTextAlone) {
  // Every pair maps a character to the same character, so no pair's text is plain ASCII, and
  // de-converting a page never touches its markup or its words.
  std::string ascii;
  for (int b = 1; b < 128; ++b) ascii += static_cast<char>(b);
  for (int t : {0, 1}) {
    T_KArr& table = set_.Table(t);
    for (bool reverse : {false, true}) {
      table.Reverse = reverse;
      EXPECT_EQ(table.ConvertLine(ascii), ascii) << table.Name << (reverse ? " de-converting" : "");
    }
  }
}

TEST_F(ShippedStore, TheTwoCodePageTablesUndoEachOther) {
  // Chained pairs make de-converting with a code-page table inexact (ISO-8859-2 "ą" would come
  // back as "š"), so the way back is the other table: converting with both restores every
  // character that both code pages hold.
  std::string cp1250;
  for (int b = 1; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    if (Iconv(byte, "CP1250", "ISO-8859-2")) cp1250 += byte;
  }
  ASSERT_GT(cp1250.size(), 200u);
  T_KArr& toIso = set_.Table(0);
  T_KArr& toCp = set_.Table(1);
  toIso.Reverse = false;
  toCp.Reverse = false;
  const std::string iso = toIso.ConvertLine(cp1250);
  EXPECT_NE(iso, cp1250);
  EXPECT_EQ(toCp.ConvertLine(iso), cp1250);
}

TEST_F(ShippedStore, PolishLetterTableConvertsBothWaysExactly) {
  const std::string text = "Zażółć gęślą jaźń. ZAŻÓŁĆ GĘŚLĄ JAŹŃ.";
  const std::string cp1250 = *Iconv(text, "UTF-8", "CP1250");
  const std::string iso = *Iconv(text, "UTF-8", "ISO-8859-2");
  T_KArr& table = set_.Table(2);
  EXPECT_EQ(table.PairCount(), 6);  // ą ś ź and their capitals differ; the others share bytes
  table.Reverse = false;
  EXPECT_EQ(table.ConvertLine(cp1250), iso);
  table.Reverse = true;
  EXPECT_EQ(table.ConvertLine(iso), cp1250);
}

}  // namespace
}  // namespace verbena
