#include "formats/pcx_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace tessaly::pcx {
namespace {

// A palette where every entry is loaded and entry v has the colour v * 0x010203 (distinct colours).
DecodePalette FullPalette() {
  DecodePalette p;
  for (int v = 0; v < 256; ++v) {
    p.Colour[v] = (v * 0x010203) & 0xFFFFFF;
    p.Loaded[v] = true;
  }
  return p;
}

Header HeaderFor(int width, int ymax) {
  Header h = TemplateHeader();
  SetXMax(h, width - 1);
  SetYMax(h, ymax);
  return h;
}

// The bytes of a PCX file: header, the given pixel data, marker and a palette.
std::vector<std::uint8_t> FileWith(const Header& h, const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> f(h.begin(), h.end());
  f.insert(f.end(), data.begin(), data.end());
  f.push_back(kPaletteMarker);
  for (int i = 0; i < 768; ++i) f.push_back(static_cast<std::uint8_t>(i * 7));
  return f;
}

struct Decoded {
  std::vector<std::int16_t> index;
  std::vector<std::uint32_t> words;
};

// Decodes into buffers of exactly the sizes the editor gives them (SkinIndex with its spare
// elements, the picture with SkinWidth x SkinHeight pixels), so a write past them is a heap overflow
// the sanitizer build reports.
Decoded Decode(const std::vector<std::uint8_t>& file, const DecodePalette& pal) {
  Header h;
  std::copy(file.begin(), file.begin() + kHeaderSize, h.begin());
  const Geometry g = GeometryOf(h);
  Decoded d;
  d.index.assign(static_cast<std::size_t>(g.SkinWidth * g.SkinHeight + 1001), -7);
  d.words.assign(static_cast<std::size_t>(g.SkinWidth * g.SkinHeight), 0);
  DecodeFile(file, g, pal, d.index, d.words);
  return d;
}

TEST(PcxHeader, TemplateDescribesA284By195EightBitImage) {
  const Header h = TemplateHeader();
  EXPECT_EQ(h[0], 10);
  EXPECT_EQ(h[1], 5);
  EXPECT_EQ(h[2], 1);
  EXPECT_EQ(h[3], 8);
  EXPECT_EQ(XMaxOf(h), 283);
  EXPECT_EQ(YMaxOf(h), 194);
  EXPECT_EQ(h[12] + 256 * h[13], 300);
  EXPECT_EQ(h[14] + 256 * h[15], 300);
  const int greys[16] = {0, 15, 31, 47, 63, 75, 91, 107, 123, 139, 155, 171, 187, 203, 219, 235};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(h[16 + 3 * i], greys[i]);
    EXPECT_EQ(h[17 + 3 * i], greys[i]);
    EXPECT_EQ(h[18 + 3 * i], greys[i]);
  }
  EXPECT_EQ(h[65], 1);
  EXPECT_EQ(h[66] + 256 * h[67], 284);
  EXPECT_EQ(h[68] + 256 * h[69], 1);
  for (int i = 4; i < 8; ++i) EXPECT_EQ(h[i], 0) << i;
  EXPECT_EQ(h[64], 0);
  for (int i = 70; i < 128; ++i) EXPECT_EQ(h[i], 0) << i;
}

TEST(PcxHeader, GeometryUsesBothXMaxBytesAndThreeExtraRows) {
  struct Case {
    std::uint8_t x_lo, x_hi, y_lo, y_hi;
    std::int64_t width, height;
  };
  const Case cases[] = {
      {0x27, 0x01, 181, 0, 296, 185},                                          // a 296 x 182 skin
      {0xFF, 0x00, 0xFF, 0x00, 256, 259},                                      // high byte 0 stays 0
      {0xFF, 0xFF, 0xFF, 0x7F, 65536, 32771}, {0x00, 0x00, 0xFF, 0xFF, 1, 3},  // YMax is signed: -1
      {0x00, 0x00, 0x00, 0x80, 1, -32764},
  };
  for (const Case& c : cases) {
    Header h{};
    h[8] = c.x_lo, h[9] = c.x_hi, h[10] = c.y_lo, h[11] = c.y_hi;
    const Geometry g = GeometryOf(h);
    EXPECT_EQ(g.SkinWidth, c.width);
    EXPECT_EQ(g.SkinHeight, c.height);
  }
}

TEST(PcxHeader, SetXMaxAndYMaxWriteLittleEndianBytes) {
  Header h{};
  SetXMax(h, 299);
  SetYMax(h, 299);
  EXPECT_EQ(h[8], 43);
  EXPECT_EQ(h[9], 1);
  EXPECT_EQ(h[10], 43);
  EXPECT_EQ(h[11], 1);
}

// Decoding a 4-pixel-wide skin with YMax 0 (one image row, SkinHeight 4): expected indices of the
// first rows for each piece of pixel data.
TEST(PcxDecoder, RunRules) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> data;
    std::vector<std::int16_t> first;  // the first elements of SkinIndex
  };
  const Case cases[] = {
      {"single bytes below 0xC0", {1, 2, 0xBF, 4}, {1, 2, 191, 4, 0, 0, 0, 0}},
      {"0xC1 makes one pixel of its value", {0xC1, 0xC5, 9}, {197, 9, 0}},
      {"a run crosses into the next row", {1, 2, 0xC5, 7, 3}, {1, 2, 7, 7, 7, 7, 7, 3, 0}},
      {"0xC0 consumes its value and draws nothing", {1, 0xC0, 9, 2}, {1, 2, 0}},
      {"a long run spans several rows", {0xC9, 200}, {200, 200, 200, 200, 200, 200, 200, 200, 200, 0}},
      {"a count byte at the end of the data takes value 0", {5, 0xC3}, {5, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded d = Decode(FileWith(HeaderFor(4, 0), c.data), FullPalette());
    ASSERT_GE(d.index.size(), c.first.size());
    for (std::size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(d.index[i], c.first[i]) << "element " << i;
    for (std::size_t i = 0; i < c.first.size() && i < d.words.size(); ++i)
      EXPECT_EQ(d.words[i], (static_cast<std::uint32_t>(FullPalette().Colour[c.first[i]]) | 0xFF000000u)) << i;
  }
}

TEST(PcxDecoder, DecodesToRowYMaxPlusFourAndLeavesTheRestAlone) {
  // 3 pixels wide, YMax 1: rows 0..1 from the file, rows 2..4 index 0, row 4 lying in the spares;
  // elements after row 4 are never written.
  std::vector<std::uint8_t> data(6, 9);
  const Decoded d = Decode(FileWith(HeaderFor(3, 1), data), FullPalette());
  ASSERT_EQ(d.index.size(), 3u * 5u + 1001u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(d.index[i], 9);
  for (int i = 6; i < 18; ++i) EXPECT_EQ(d.index[i], 0) << i;
  for (std::size_t i = 18; i < d.index.size(); ++i) ASSERT_EQ(d.index[i], -7) << i;
}

TEST(PcxDecoder, PaletteBytesAreNeverPixels) {
  // No pixel data at all: the 769 tail bytes (marker and palette) must not be decoded.
  const Decoded d = Decode(FileWith(HeaderFor(8, 2), {}), FullPalette());
  for (int i = 0; i < 8 * 6; ++i) ASSERT_EQ(d.index[i], 0) << i;
}

TEST(PcxDecoder, UnloadedEntryRepeatsThePixelBefore) {
  DecodePalette pal = FullPalette();
  pal.Loaded[50] = false;
  pal.Loaded[60] = false;
  // 60 first: nothing before it, so black and index 0; then 3, then 50 repeats 3.
  const Decoded d = Decode(FileWith(HeaderFor(4, 0), {60, 3, 50, 0xC2, 50}), pal);
  const std::int16_t want[] = {0, 3, 3, 3, 3};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(d.index[i], want[i]) << i;
  EXPECT_EQ(d.words[0], 0xFF000000u);
  EXPECT_EQ(d.words[3], static_cast<std::uint32_t>(pal.Colour[3]) | 0xFF000000u);
}

TEST(PcxDecoder, ChunkBoundariesDoNotMatter) {
  std::mt19937 rng(7);
  std::vector<std::uint8_t> data(400);
  for (auto& b : data) b = static_cast<std::uint8_t>(rng());
  const Header h = HeaderFor(13, 9);
  const Decoded whole = Decode(FileWith(h, data), FullPalette());

  const Geometry g = GeometryOf(h);
  std::vector<std::int16_t> index(static_cast<std::size_t>(g.SkinWidth * g.SkinHeight + 1001), -7);
  std::vector<std::uint32_t> words(static_cast<std::size_t>(g.SkinWidth * g.SkinHeight));
  const DecodePalette pal = FullPalette();
  Decoder d(g, pal, index, words);
  for (std::size_t i = 0; i < data.size(); ++i) d.Feed(std::span(&data[i], 1));
  d.Finish();
  EXPECT_EQ(index, whole.index);
  EXPECT_EQ(words, whole.words);
}

// The decoding rule written plainly, one pixel at a time, for comparison: positions past the data
// read as 0, and decoding ends once the row passes YMax + 4.
Decoded ReferenceDecode(const std::vector<std::uint8_t>& data, int width, int ymax, const DecodePalette& pal) {
  const std::size_t rows = static_cast<std::size_t>(ymax) + 4;
  Decoded d;
  d.index.assign(width * rows + 1001, -7);
  d.words.assign(width * rows, 0);
  auto at = [&](std::size_t p) -> std::uint8_t { return p < data.size() ? data[p] : 0; };
  std::size_t p = 0, x = 0, y = 0;
  std::int16_t current = 0;
  std::uint32_t word = 0xFF000000u;
  while (y <= rows) {
    std::uint8_t b = at(p), v = b;
    int count = 1;
    if (b >= 0xC0) count = b - 0xC0, v = at(++p);
    if (pal.Loaded[v]) current = v, word = static_cast<std::uint32_t>(pal.Colour[v]) | 0xFF000000u;
    for (int k = 0; k < count; ++k) {
      const std::size_t i = y * width + x;
      if (i < d.index.size()) d.index[i] = current;
      if (i < d.words.size()) d.words[i] = word;
      if (++x == static_cast<std::size_t>(width)) x = 0, ++y;
    }
    ++p;
  }
  return d;
}

// Random pixel data (runs of every length, 0xC0 included, running past the end of the rows) with
// a palette whose every entry is loaded and with one where some are not, fed whole and in chunks
// of every size from 1 to 7 bytes: the same pixels as the plain rule.
TEST(PcxDecoder, EveryPaletteAndChunkingGivesThePlainRulesPixels) {
  std::mt19937 rng(11);
  DecodePalette partial = FullPalette();
  for (int v : {0, 7, 192, 200, 255}) partial.Loaded[v] = false;
  for (const DecodePalette& pal : {FullPalette(), partial}) {
    for (int trial = 0; trial < 20; ++trial) {
      const int width = 1 + static_cast<int>(rng() % 40), ymax = static_cast<int>(rng() % 12);
      std::vector<std::uint8_t> data(rng() % 900);
      for (auto& b : data) b = static_cast<std::uint8_t>(rng() % 3 == 0 ? 0xC0 + rng() % 64 : rng());
      const Decoded want = ReferenceDecode(data, width, ymax, pal);
      const Geometry g = GeometryOf(HeaderFor(width, ymax));
      for (std::size_t chunk = 1; chunk <= 8; ++chunk) {
        std::vector<std::int16_t> index(want.index.size(), -7);
        std::vector<std::uint32_t> words(want.words.size(), 0);
        Decoder d(g, pal, index, words);
        const std::size_t step = chunk == 8 ? std::max<std::size_t>(data.size(), 1) : chunk;
        for (std::size_t i = 0; i < data.size(); i += step)
          d.Feed(std::span(data).subspan(i, std::min(step, data.size() - i)));
        d.Finish();
        ASSERT_EQ(index, want.index) << "width " << width << ", YMax " << ymax << ", chunk " << chunk;
        ASSERT_EQ(words, want.words) << "width " << width << ", YMax " << ymax << ", chunk " << chunk;
      }
    }
  }
}

// Files whose sizes or data would take the decoder past the arrays the editor holds: every write
// stays inside them (the buffers have exactly the editor's sizes, so the sanitizer build also turns
// an overflow into a failure), and what fits is decoded.
TEST(PcxDecoder, WritesStayInsideTheBuffers) {
  struct Case {
    const char* name;
    int width, ymax;
    std::vector<std::uint8_t> data;
    std::size_t filled;  // leading SkinIndex elements expected to hold value
    std::int16_t value;
  };
  std::vector<std::uint8_t> wide(1500 * 4 + 1499, 1);                    // rows 0..3 and most of row 4 ...
  for (int i = 0; i < 60; ++i) wide.push_back(0xFF), wide.push_back(2);  // ... then 63-pixel runs
  const Case cases[] = {
      // The decoder's extra row (row 4) needs 1500 elements past the rows; the spares hold 1001.
      {"wider than the spare elements hold", 1500, 0, {}, 1500 * 4 + 1001, 0},
      {"a run crossing the last decoded row", 1500, 0, wide, 1500 * 4 + 1001, 1},
      {"a 63-pixel run on a one-pixel skin", 1, 0, std::vector<std::uint8_t>(20, 0xFF), 63, 255},
      {"a header whose rows end before row 2", 2, -3, {0xFF, 1, 0xFF, 2}, 63, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded d = Decode(FileWith(HeaderFor(c.width, c.ymax), c.data), FullPalette());
    const std::size_t filled = std::min(c.filled, d.index.size());
    for (std::size_t i = 0; i < filled; ++i) ASSERT_EQ(d.index[i], c.value) << i;
    for (std::size_t i = filled; i < d.index.size(); ++i) ASSERT_EQ(d.index[i], -7) << i;
    const std::uint32_t word = static_cast<std::uint32_t>(FullPalette().Colour[c.value]) | 0xFF000000u;
    for (std::size_t i = 0; i < d.words.size(); ++i) ASSERT_EQ(d.words[i], word) << i;
  }
}

TEST(PcxDecoder, WideSkinKeepsEveryImageRow) {
  // 1024 pixels wide: the decoder's extra row does not fit the spares, but every pixel of the image
  // rows must decode.
  const int w = 1024;
  std::vector<std::uint8_t> data;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < w; ++x) data.push_back(static_cast<std::uint8_t>((x + y) % 191));
  const Decoded d = Decode(FileWith(HeaderFor(w, 1), data), FullPalette());
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < w; ++x) ASSERT_EQ(d.index[y * w + x], (x + y) % 191) << x << "," << y;
  for (int i = 2 * w; i < 5 * w; ++i) ASSERT_EQ(d.index[i], 0);
}

std::array<std::array<std::int32_t, 3>, 256> TestPalette() {
  std::array<std::array<std::int32_t, 3>, 256> p{};
  for (int i = 0; i < 256; ++i) p[i] = {i, 255 - i, (i * 37) % 256};
  return p;
}

TEST(PcxEncoder, EachPixelOnItsOwnWithC1AboveOneNinetyOne) {
  const std::vector<std::int16_t> index = {0, 191, 192, 255, 5, 5, 5, 5, 77, 77};
  const Header h = HeaderFor(4, 1);
  auto pal = TestPalette();
  pal[3] = {256 + 9, -1, 511};  // components from a text palette: only the low 8 bits are written
  const std::vector<std::uint8_t> f = Encode(h, index, 4, 2, pal);  // 8 pixels; the rest is not saved
  const std::vector<std::uint8_t> pixels = {0x00, 0xBF, 0xC1, 0xC0, 0xC1, 0xFF, 5, 5, 5, 5};
  ASSERT_EQ(f.size(), 128u + pixels.size() + 769u);
  EXPECT_TRUE(std::equal(h.begin(), h.end(), f.begin()));
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), f.begin() + 128));
  const std::size_t marker = 128 + pixels.size();
  EXPECT_EQ(f[marker], 12);
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) ASSERT_EQ(f[marker + 1 + 3 * i + c], pal[i][c] & 0xFF) << i;
  }
  EXPECT_EQ(f[marker + 1 + 9], 9);
  EXPECT_EQ(f[marker + 1 + 10], 255);
  EXPECT_EQ(f[marker + 1 + 11], 255);
}

// Only the rows the header counts are written, however many rows the skin holds: a load holds three
// more, and decoders of other programs take the palette marker right after the counted rows.
TEST(PcxEncoder, WritesExactlyTheRowsTheHeaderCounts) {
  const std::vector<std::int16_t> index(6 * 9 + 1001, 7);
  struct Case {
    int ymax;
    std::int64_t skin_height;
    std::size_t rows;
  } cases[] = {{5, 9, 6}, {5, 6, 6}, {8, 9, 9}, {9, 9, 9}, {0, 9, 1}, {5, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ymax) + " in " + std::to_string(c.skin_height));
    EXPECT_EQ(SavedRows(HeaderFor(6, c.ymax), c.skin_height), static_cast<std::int64_t>(c.rows));
    const std::vector<std::uint8_t> f = Encode(HeaderFor(6, c.ymax), index, 6, c.skin_height, TestPalette());
    ASSERT_EQ(f.size(), 128 + 6 * c.rows + 769);
    EXPECT_EQ(f[128 + 6 * c.rows], kPaletteMarker);
  }
}

// The headers the reader takes: an 8-bit, single-plane, run-length PCX of at least one row.
TEST(PcxHeader, OnlyEightBitSinglePlaneRunLengthHeadersAreSkins) {
  EXPECT_TRUE(IsSkinHeader(TemplateHeader()));
  EXPECT_TRUE(IsSkinHeader(HeaderFor(1, 0)));
  struct Case {
    const char* name;
    std::size_t offset;
    std::uint8_t value;
  } cases[] = {{"manufacturer", 0, 11}, {"encoding", 2, 0}, {"bits per pixel", 3, 4}, {"bits per pixel", 3, 24},
               {"planes", 65, 3},       {"planes", 65, 0},  {"negative YMax", 11, 0xFF}};
  for (const Case& c : cases) {
    Header h = TemplateHeader();
    h[c.offset] = c.value;
    EXPECT_FALSE(IsSkinHeader(h)) << c.name << " " << int(c.value);
  }
}

TEST(PcxEncoder, EmptySkinIsHeaderMarkerAndPalette) {
  const std::vector<std::int16_t> index(1001, 3);
  const std::vector<std::uint8_t> f = Encode(TemplateHeader(), index, 0, 0, TestPalette());
  ASSERT_EQ(f.size(), 128u + 769u);
  EXPECT_EQ(f[128], 12);
}

TEST(PcxEncoder, SavedThenDecodedGivesTheSameIndices) {
  std::mt19937 rng(11);
  const int w = 37, ymax = 20, h = ymax + 4;
  std::vector<std::int16_t> index(static_cast<std::size_t>(w * h + 1001), 0);
  for (int i = 0; i < w * h; ++i) index[i] = static_cast<std::int16_t>(rng() % 256);
  const std::vector<std::uint8_t> f = Encode(HeaderFor(w, ymax), index, w, h, TestPalette());
  const Decoded d = Decode(f, FullPalette());
  // The image rows come back; the three rows below them are not saved and decode as index 0.
  for (int i = 0; i < w * (ymax + 1); ++i) ASSERT_EQ(d.index[i], index[i]) << i;
  for (int i = w * (ymax + 1); i < w * h; ++i) ASSERT_EQ(d.index[i], 0) << i;
}

}  // namespace
}  // namespace tessaly::pcx
