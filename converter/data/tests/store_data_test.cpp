// The shipped table store converts exactly as iconv does.
#include <gtest/gtest.h>

#include <clocale>
#include <iconv.h>
#include <optional>
#include <string>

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
    ASSERT_EQ(set_.Count(), 3);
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

TEST_F(ShippedStore, HasTheThreeTables) {
  EXPECT_EQ(set_.Table(0).Name, "CP1250 -> ISO-8859-2");
  EXPECT_EQ(set_.Table(1).Name, "ISO-8859-2 -> CP1250");
  EXPECT_EQ(set_.Table(2).Name, "Polskie litery CP1250 <-> ISO-8859-2");
  EXPECT_EQ(set_.LastId, 3);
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
