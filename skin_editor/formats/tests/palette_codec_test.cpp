/*
 * Checks the palette readers on bytes held in memory: ReadRawTriples takes three-byte colours from
 * the start of a file or from its last 768 bytes, while ReadTextPalette skips three header lines
 * and reads one colour from each later line. The expected values pin down how odd input is
 * treated: partial triples, doubled spaces, numbers that do not parse, overlong lines and more
 * colours than kMaxColours.
 */
#include "formats/palette_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessaly::palette_format {
namespace {

// Byte i is i * 31 + seed, cut to 8 bits, so neighbouring bytes differ and a triple read one byte
// off shows up: seed 1 gives 1, 32, 63.
std::vector<std::uint8_t> Bytes(std::size_t n, int seed) {
  std::vector<std::uint8_t> b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 31 + seed);
  return b;
}

TEST(RawPalette, ReadsWholeTriplesFromTheStart) {
  const auto file = Bytes(768, 1);
  const auto t = ReadRawTriples(file, false);
  ASSERT_EQ(t.size(), 256u);
  EXPECT_EQ(t[0], (Triple{file[0], file[1], file[2]}));
  EXPECT_EQ(t[255], (Triple{file[765], file[766], file[767]}));

  // A trailing partial triple is not read; extra triples are read up to the one drawn but not stored.
  EXPECT_EQ(ReadRawTriples(Bytes(770, 1), false).size(), 256u);
  EXPECT_EQ(ReadRawTriples(Bytes(774, 1), false).size(), 258u);
  EXPECT_EQ(ReadRawTriples(Bytes(3000, 1), false).size(), kMaxColours);
  EXPECT_TRUE(ReadRawTriples({}, false).empty());
}

TEST(RawPalette, FromTailReadsTheLast768BytesWhateverPrecedesThem) {
  // 1898 bytes in all, so the last 768 begin at offset 1130, which is not a multiple of 3 counted
  // from the start.
  const auto file = Bytes(128 + 1001 + 769, 5);
  const auto t = ReadRawTriples(file, true);
  ASSERT_EQ(t.size(), 256u);
  const std::size_t base = file.size() - 768;
  for (int i = 0; i < 256; ++i) {
    ASSERT_EQ(t[i], (Triple{file[base + 3 * i], file[base + 3 * i + 1], file[base + 3 * i + 2]})) << i;
  }
  EXPECT_TRUE(ReadRawTriples(Bytes(767, 5), true).empty());
  EXPECT_EQ(ReadRawTriples(Bytes(768, 5), true).size(), 256u);
}

TEST(TextPalette, FieldsAreSeparatedByExactlyOneSpace) {
  struct Case {
    const char* line;
    Triple want;
  };
  // A leading space ends an empty red field, which moves 10 and 20 into green and blue;
  // 99999999999 exceeds a 32-bit integer and is expected as 0.
  const Case cases[] = {
      {"255 0 128", {255, 0, 128}},
      {"255  0 128", {255, 0, 0}},  // the second space ends green at once
      {"1 2 3 4", {1, 2, 3}},
      {"7", {7, 0, 0}},
      {"7 8", {7, 8, 0}},
      {"", {0, 0, 0}},
      {"x 20 abc", {0, 20, 0}},
      {"12abc 5 5", {0, 5, 5}},
      {"300 -4 1000", {300, -4, 1000}},  // stored as read
      {"10 20 30\r", {10, 20, 30}},
      {" 10 20 30", {0, 10, 20}},
      {"99999999999 1 1", {0, 1, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseTextLine(c.line), c.want) << '"' << c.line << '"';
}

TEST(TextPalette, OnlyTheFirstFiftyCharactersCount) {
  const std::string pad(44, '0');               // "000...0" is the number 0
  // Characters 45 to 50 are "1 2 34", so blue is 34 and not 345678.
  const std::string line = pad + "1 2 345678";  // char 50 falls inside the blue field
  EXPECT_EQ(ParseTextLine(line), (Triple{1, 2, 34}));
}

TEST(TextPalette, SkipsThreeHeaderLinesAndCountsEveryLineAfter) {
  EXPECT_EQ(ReadTextPalette("JASC-PAL\r\n0100\r\n2\r\n1 2 3\r\n4 5 6\r\n"),
            (std::vector<Triple>{{1, 2, 3}, {4, 5, 6}}));
  // An empty last line is a black entry; LF-only and CR-only files read alike.
  EXPECT_EQ(ReadTextPalette("a\nb\nc\n1 2 3\n\n"), (std::vector<Triple>{{1, 2, 3}, {0, 0, 0}}));
  EXPECT_EQ(ReadTextPalette("a\rb\rc\r9 9 9"), (std::vector<Triple>{{9, 9, 9}}));
  EXPECT_TRUE(ReadTextPalette("a\nb\n").empty());
  std::string many = "h\nh\nh\n";
  for (int i = 0; i < 400; ++i) many += "1 1 1\n";
  EXPECT_EQ(ReadTextPalette(many).size(), kMaxColours);
}

}  // namespace
}  // namespace tessaly::palette_format
