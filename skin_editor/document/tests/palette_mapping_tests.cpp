// Pictures brought onto the palette, checked against plain references: the nearest-entry scan for
// every pixel, and a Floyd-Steinberg diffusion written out in real numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>

#include "document/colour_match.h"
#include "document/palette_mapping.h"
#include "document/palette_table.h"

namespace tessaly {
namespace {

// The game palette the build places beside the test binary.
PaletteTable GamePalette() {
  const auto dir = std::filesystem::canonical("/proc/self/exe").parent_path();
  std::ifstream in(dir / "Quake2.PAL", std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.size(), 768u);
  PaletteTable p;
  for (std::size_t n = 0; n < 256 && 3 * n + 2 < bytes.size(); ++n)
    p[n] = PaletteEntry{bytes[3 * n], bytes[3 * n + 1], bytes[3 * n + 2], static_cast<std::int16_t>(n), 0, 0};
  return p;
}

std::uint32_t Opaque(std::uint32_t rgb) { return rgb | 0xFF000000u; }
std::uint32_t ColourOf(const PaletteTable& p, int n) {
  const PaletteEntry& e = p[static_cast<std::size_t>(n)];
  return static_cast<std::uint32_t>(MakeRgb(e.R, e.G, e.B));
}

ImageRaster Picture(int w, int h, std::vector<std::uint32_t> pixels) {
  ImageRaster r;
  r.Width = w;
  r.Height = h;
  r.Pixels = std::move(pixels);
  return r;
}

// Every entry's colour once per pixel, row after row: the lowest entry of each colour is expected.
TEST(PaletteMapping, EveryPaletteColourTakesItsLowestEntryAndCountsAsExact) {
  const PaletteTable pal = GamePalette();
  std::vector<std::uint32_t> pixels;
  std::map<std::uint32_t, int> lowest;
  for (int n = 0; n < 256; ++n) {
    pixels.push_back(Opaque(ColourOf(pal, n)));
    lowest.emplace(ColourOf(pal, n), n);
  }
  ASSERT_LT(lowest.size(), 256u) << "the game palette has entries that share a colour";
  ColourMatchCache cache;
  const PaletteMapping m = MapToPalette(Picture(16, 16, pixels), pal, {}, cache);
  ASSERT_EQ(m.Indices.size(), 256u);
  EXPECT_EQ(m.Inexact, 0);
  EXPECT_EQ(m.Transparent, 0);
  EXPECT_FALSE(m.IndicesKept);
  int duplicates = 0;
  for (int n = 0; n < 256; ++n) {
    EXPECT_EQ(m.Indices[static_cast<std::size_t>(n)], lowest.at(ColourOf(pal, n))) << "entry " << n;
    duplicates += m.Indices[static_cast<std::size_t>(n)] != n;
  }
  EXPECT_GT(duplicates, 0);
}

// Without dithering every pixel gets the plain scan's entry; the count is of pixels the palette
// does not hold.
TEST(PaletteMapping, NearestMatchingEqualsTheScanForEveryPixel) {
  const PaletteTable pal = GamePalette();
  std::mt19937 rng(7);
  std::vector<std::uint32_t> pixels;
  for (int i = 0; i < 64 * 48; ++i) {
    // Half random colours, half palette colours, so that both kinds are counted.
    pixels.push_back(Opaque(i % 2 ? rng() & 0xFFFFFFu : ColourOf(pal, static_cast<int>(rng() % 256))));
  }
  ColourMatchCache cache;
  const PaletteMapping m = MapToPalette(Picture(64, 48, pixels), pal, {}, cache);
  std::int64_t inexact = 0;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const RgbColor c = static_cast<RgbColor>(pixels[i] & 0xFFFFFFu);
    const int want = ScanNearestEntry(pal, c);
    ASSERT_EQ(m.Indices[i], want) << "pixel " << i;
    inexact += ColourOf(pal, want) != static_cast<std::uint32_t>(c);
  }
  EXPECT_EQ(m.Inexact, inexact);
  EXPECT_GT(inexact, 1000);
}

// The diffusion written the plain way: real-valued errors, 7/16 right, 3/16, 5/16, 1/16 on the row
// below; pixels the palette holds keep their entry and pass nothing on.
std::vector<std::uint8_t> ReferenceDither(const ImageRaster& img, const PaletteTable& pal, std::int64_t* inexact) {
  const int w = img.Width, h = img.Height;
  std::vector<std::array<double, 3>> err(static_cast<std::size_t>(w * h), {0, 0, 0});
  std::vector<std::uint8_t> out(static_cast<std::size_t>(w * h));
  *inexact = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * w + x);
      const std::uint32_t c = img.Pixels[i] & 0xFFFFFFu;
      const int own = ScanNearestEntry(pal, static_cast<RgbColor>(c));
      if (ColourOf(pal, own) == c) {
        out[i] = static_cast<std::uint8_t>(own);
        continue;
      }
      int want[3];
      for (int k = 0; k < 3; ++k)
        want[k] =
            std::clamp(static_cast<int>((c >> (8 * k)) & 255) + static_cast<int>(std::floor(err[i][k] + 0.5)), 0, 255);
      const int e = ScanNearestEntry(pal, MakeRgb(want[0], want[1], want[2]));
      out[i] = static_cast<std::uint8_t>(e);
      *inexact += ColourOf(pal, e) != c;
      const PaletteEntry& p = pal[static_cast<std::size_t>(e)];
      const double d[3] = {double(want[0] - p.R), double(want[1] - p.G), double(want[2] - p.B)};
      auto give = [&](int dx, int dy, double weight) {
        if (x + dx < 0 || x + dx >= w || y + dy >= h) return;
        for (int k = 0; k < 3; ++k) err[static_cast<std::size_t>((y + dy) * w + x + dx)][k] += d[k] * weight / 16;
      };
      give(1, 0, 7);
      give(-1, 1, 3);
      give(0, 1, 5);
      give(1, 1, 1);
    }
  return out;
}

TEST(PaletteMapping, DitheringEqualsThePlainDiffusion) {
  const PaletteTable pal = GamePalette();
  // A smooth gradient (where diffusion matters), speckled with palette colours and random noise.
  const int w = 97, h = 61;
  std::mt19937 rng(3);
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint32_t c = static_cast<std::uint32_t>(MakeRgb(x * 255 / w, y * 255 / h, (x + y) * 255 / (w + h)));
      if (rng() % 11 == 0) c = ColourOf(pal, static_cast<int>(rng() % 256));
      if (rng() % 13 == 0) c = rng() & 0xFFFFFFu;
      pixels.push_back(Opaque(c));
    }
  const ImageRaster img = Picture(w, h, pixels);
  std::int64_t inexact = 0;
  const std::vector<std::uint8_t> want = ReferenceDither(img, pal, &inexact);
  ColourMatchCache cache;
  const PaletteMapping m = MapToPalette(img, pal, {.Dither = true}, cache);
  EXPECT_EQ(m.Indices, want);
  EXPECT_EQ(m.Inexact, inexact);
  // The diffusion is not the nearest matching: some pixels differ from it.
  ColourMatchCache plain;
  EXPECT_NE(MapToPalette(img, pal, {}, plain).Indices, m.Indices);
}

// An indexed picture keeps its indices exactly when its table is the palette (duplicated colours
// included); with any other table its colours are matched like a true-colour picture's.
TEST(PaletteMapping, IndexedPictureOnThePaletteKeepsItsIndices) {
  const PaletteTable pal = GamePalette();
  ImageRaster img;
  img.Width = 256;
  img.Height = 2;
  for (int n = 0; n < 512; ++n) {
    img.Indices.push_back(static_cast<std::uint8_t>(255 - n % 256));
    img.Pixels.push_back(Opaque(ColourOf(pal, 255 - n % 256)));
  }
  for (int n = 0; n < 256; ++n) img.ColourTable.push_back(Opaque(ColourOf(pal, n)));
  ColourMatchCache cache;
  const PaletteMapping kept = MapToPalette(img, pal, {.Dither = true}, cache);
  EXPECT_TRUE(kept.IndicesKept);
  EXPECT_EQ(kept.Indices, img.Indices);
  EXPECT_EQ(kept.Inexact, 0);

  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint32_t>&)> change;
  };
  const Case cases[] = {
      {"one entry's colour differs", [](auto& t) { t[40] ^= 0x10; }},
      {"an entry is not opaque", [](auto& t) { t[7] &= 0x80FFFFFFu; }},
      {"only 255 entries", [](auto& t) { t.pop_back(); }},
  };
  for (const Case& c : cases) {
    ImageRaster other = img;
    c.change(other.ColourTable);
    EXPECT_FALSE(ColourTableIsPalette(other.ColourTable, pal)) << c.what;
    const PaletteMapping m = MapToPalette(other, pal, {}, cache);
    EXPECT_FALSE(m.IndicesKept) << c.what;
    for (std::size_t i = 0; i < m.Indices.size(); ++i)
      ASSERT_EQ(m.Indices[i], ScanNearestEntry(pal, static_cast<RgbColor>(img.Pixels[i] & 0xFFFFFFu)))
          << c.what << ", pixel " << i;
  }
}

TEST(PaletteMapping, TransparentPixelsAreFlattenedOntoBlackAndCounted) {
  const PaletteTable pal = GamePalette();
  const std::uint32_t white = ColourOf(pal, 15);  // (235, 235, 235) in the game palette
  ASSERT_EQ(white, 0xEBEBEBu);
  const std::vector<std::uint32_t> pixels = {
      0x00FFFFFFu,          // fully transparent white: black
      0x80000000u | white,  // half-transparent: each component * 128 / 255
      Opaque(white),        // opaque
  };
  EXPECT_EQ(FlattenOntoBlack(pixels[0]), 0u);
  EXPECT_EQ(FlattenOntoBlack(pixels[1]), 0x767676u);  // 235 * 128 / 255 = 117.96
  ColourMatchCache cache;
  for (bool dither : {false, true}) {
    const PaletteMapping m = MapToPalette(Picture(3, 1, pixels), pal, {.Dither = dither}, cache);
    EXPECT_EQ(m.Transparent, 2) << dither;
    EXPECT_EQ(m.Indices[0], 0) << dither;  // black is entry 0
    EXPECT_EQ(m.Indices[1], ScanNearestEntry(pal, 0x767676)) << dither;
    EXPECT_EQ(m.Indices[2], 15) << dither;
  }
}

TEST(PaletteMapping, SizesTheEditorRefuses) {
  struct Case {
    std::int64_t w, h;
    const char* why;  // nullptr: taken in
  };
  const Case cases[] = {
      {0, 0, "The image is empty."},
      {0, 10, "The image is empty."},
      {10, 0, "The image is empty."},
      {1, 1, nullptr},
      {4096, 4096, nullptr},
      {4097, 1, "The image is 4097 x 1 pixels; the largest the editor takes in is 4096 x 4096."},
      {100000, 1, "The image is 100000 x 1 pixels; the largest the editor takes in is 4096 x 4096."},
      {1, 4097, "The image is 1 x 4097 pixels; the largest the editor takes in is 4096 x 4096."},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> why = ImageSizeRefusal(c.w, c.h);
    if (c.why) {
      EXPECT_EQ(why.value_or("taken in"), c.why) << c.w << " x " << c.h;
    } else {
      EXPECT_FALSE(why) << c.w << " x " << c.h << ": " << *why;
    }
  }
  // A raster whose pixel count does not fit its size maps to nothing rather than read past it.
  ColourMatchCache cache;
  EXPECT_TRUE(MapToPalette(Picture(4, 4, std::vector<std::uint32_t>(15)), GamePalette(), {}, cache).Indices.empty());
}

TEST(PaletteMapping, Summary) {
  EXPECT_EQ(WithThousands(0), "0");
  EXPECT_EQ(WithThousands(999), "999");
  EXPECT_EQ(WithThousands(1024), "1,024");
  EXPECT_EQ(WithThousands(16777216), "16,777,216");
  PaletteMapping m;
  m.Inexact = 1024;
  EXPECT_EQ(MappingSummary(m), "1,024 pixels matched to a nearest colour");
  m.Inexact = 1;
  m.Transparent = 2500;
  EXPECT_EQ(MappingSummary(m), "1 pixel matched to a nearest colour, 2,500 transparent pixels flattened onto black");
  m.IndicesKept = true;
  EXPECT_EQ(MappingSummary(m), "The image's own indices kept: its palette is the current palette");
}

}  // namespace
}  // namespace tessaly
