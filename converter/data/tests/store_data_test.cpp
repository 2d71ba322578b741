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

  // Every byte of the source code page, in one line, converted by the table, must equal iconv's
  // output (transliterated where the target lacks the character); so must each byte alone.
  void ExpectExactFor(T_KArr& table, const char* from, const char* to) {
    std::string line;
    std::string expected;
    int differing = 0;
    for (int b = 0; b < 256; ++b) {
      const std::string byte(1, static_cast<char>(b));
      const auto converted = Iconv(byte, from, to);
      if (!converted) continue;
      table.Reverse = false;
      EXPECT_EQ(table.ConvertLine(byte), *converted) << "byte " << b;
      line += byte;
      expected += *converted;
      differing += *converted != byte;
    }
    EXPECT_EQ(table.ConvertLine(line), expected);
    // Guards against a comparison that holds because iconv converted nothing.
    EXPECT_GT(line.size(), 200u);
    EXPECT_GT(differing, 0);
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
  ExpectExactFor(set_.Table(0), "CP1250", "ISO-8859-2//TRANSLIT");
  ExpectExactFor(set_.Table(1), "ISO-8859-2", "CP1250//TRANSLIT");
}

TEST_F(ShippedStore, CharactersMissingFromTheTargetAreTransliterated) {
  // „tak” with typographic quotes: ISO-8859-2 has no such quotes. Nor has it the pilcrow, whose
  // byte would read as "ś" if it were left alone.
  const std::string cp1250 = "\x84tak\x94 \xB6";
  EXPECT_EQ(set_.Table(0).ConvertLine(cp1250), *Iconv(cp1250, "CP1250", "ISO-8859-2//TRANSLIT"));
  EXPECT_EQ(set_.Table(0).ConvertLine("\xB6").find('\xB6'), std::string::npos);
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
