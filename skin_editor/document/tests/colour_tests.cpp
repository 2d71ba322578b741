#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <vector>

#include "document/colour_match.h"
#include "document/editor_state.h"
#include "document/palette_display.h"
#include "document/rgb_color.h"
#include "testing/scripted_host.h"
#include "testing/skin_fixture.h"

namespace tessaly {
namespace {

TEST(RgbColor, ComposeRoundsHalfToEvenAndClamps) {
  struct Case {
    double r, g, b;
    RgbColor expected;
  } cases[] = {
      {10.5, 11.5, 0, MakeRgb(10, 12, 0)},        {2.5, 3.5, 255.5, MakeRgb(2, 4, 255)},
      {300, 0.49, 0.51, MakeRgb(255, 0, 1)},      {-4, 0, 0, MakeRgb(0, 0, 0)},
      {254.5, 253.5, -0.5, MakeRgb(254, 254, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(ComposeColor(c.r, c.g, c.b), c.expected) << c.r << "," << c.g << "," << c.b;
}

TEST(RgbColor, ComponentsAreTheThreeBytes) {
  const RgbColor c = 0x336699;  // blue 0x33, green 0x66, red 0x99
  EXPECT_EQ(RedOf(c), 0x99);
  EXPECT_EQ(GreenOf(c), 0x66);
  EXPECT_EQ(BlueOf(c), 0x33);
}

// Independent reference of the matching rule: L1 distance, first exact match, ties to the lowest.
// Entry is the matched entry; Best is the entry the best colour ends on: the nearest entry before
// the first exact match (or of the whole palette when there is none). Either is -1 when no entry
// lies within distance 779.
NearestMatch ReferenceScan(const PaletteTable& pal, RgbColor c) {
  const int r = c & 255, g = (c >> 8) & 255, b = (c >> 16) & 255;
  NearestMatch found;
  long long best_d = 780;
  for (int n = 0; n < 256; ++n) {
    const PaletteEntry& e = pal[static_cast<std::size_t>(n)];
    const long long d = std::llabs(e.R - r) + std::llabs(e.G - g) + std::llabs(e.B - b);
    if (d == 0) {
      found.Entry = n;
      return found;
    }
    if (d < best_d) found.Entry = found.Best = n, best_d = d;
  }
  return found;
}

struct Matched {
  RgbColor colour;
  int index;
};
Matched Match(EditorState& s, RgbColor c) {
  s.WorkColor = c;
  Temp_Color_Check(s);
  return {s.WorkColor, s.CurrentIndex};
}

TEST(TempColorCheck, TieGoesToTheLowestEntry) {
  testing::StartedEditor s;
  testing::GreyPalette(s);
  Store_Palette_Entry(s, 0, 0, 0, 0, 0, 0);
  Store_Palette_Entry(s, 1, 0, 0, 2, 2, 2);
  Matched m = Match(s, MakeRgb(1, 1, 1));  // distance 3 to both
  EXPECT_EQ(m.index, 0);
  EXPECT_EQ(m.colour, 0);
}

TEST(TempColorCheck, FirstExactMatchWinsOverDuplicatesAndCloserLaterEntries) {
  testing::StartedEditor s;
  testing::GreyPalette(s);
  Store_Palette_Entry(s, 200, 0, 0, 10, 20, 30);
  Store_Palette_Entry(s, 100, 0, 0, 10, 20, 30);  // same colour, lower number
  Matched m = Match(s, MakeRgb(10, 20, 30));
  EXPECT_EQ(m.index, 100);
  EXPECT_EQ(m.colour, MakeRgb(10, 20, 30));
  // Not exact: the nearest by the sum of differences, not by squares (grey 20 is at 20, entry 100 at 21).
  Store_Palette_Entry(s, 100, 0, 0, 27, 27, 6);
  Store_Palette_Entry(s, 200, 0, 0, 0, 0, 0);
  m = Match(s, MakeRgb(20, 20, 20));
  EXPECT_EQ(m.index, 20);
}

TEST(TempColorCheck, TakesTheEntrysIndexFieldAndLimitsItsComponents) {
  testing::StartedEditor s;
  testing::GreyPalette(s);
  // An entry that was never loaded keeps Index 0; a text palette may hold components above 255.
  s.SkinPalette[50] = PaletteEntry{7, 7, 300, 0, 0, 0};
  Matched m = Match(s, MakeRgb(7, 7, 255));
  EXPECT_EQ(m.index, 0);  // entry 50's Index field
  EXPECT_EQ(m.colour, MakeRgb(7, 7, 255));
}

// Values that are no colour (-1, a read outside a surface; values above 0xFFFFFF) lie far from every
// entry, so they get the best colour that the scans before them left in the editor's state. A scan
// that ends on an exact match leaves the best colour on the nearest entry before that match (or
// untouched when it ends at entry 0).
TEST(TempColorCheck, NoColourValuesTakeTheBestColourTheLastScanLeft) {
  struct Case {
    const char* what;
    std::vector<RgbColor> before;  // matched in this order first
    RgbColor best;                 // what a no-colour value then gives
    int index;                     // CurrentIndex, kept from the last real match
  } cases[] = {
      {"nearest match", {MakeRgb(90, 90, 91)}, MakeRgb(90, 90, 90), 90},
      // entry 100 is (10, 20, 30); the nearest of entries 0..99 to it is grey 20 (distance 20)
      {"exact match late in the palette", {MakeRgb(10, 20, 30)}, MakeRgb(20, 20, 20), 100},
      {"exact match at entry 0", {MakeRgb(90, 90, 91), MakeRgb(0, 0, 0)}, MakeRgb(90, 90, 90), 0},
  };
  for (const Case& c : cases) {
    testing::StartedEditor s;
    testing::GreyPalette(s);
    Store_Palette_Entry(s, 100, 0, 0, 10, 20, 30);
    // Twice: the second pass answers from the cache and must leave the same state behind.
    for (int pass = 0; pass < 2; ++pass) {
      for (RgbColor colour : c.before) Match(s, colour);
      for (RgbColor none : {RgbColor{-1}, RgbColor{0x1000000}, RgbColor{-256}}) {
        const Matched m = Match(s, none);
        EXPECT_EQ(m.colour, c.best) << c.what << ", pass " << pass << ", value " << none;
        EXPECT_EQ(m.index, c.index) << c.what << ", pass " << pass << ", value " << none;
      }
    }
  }
  // Back in range, matching works as before: red 5 is entry 2 exactly.
  testing::StartedEditor s;
  testing::GreyPalette(s);
  Store_Palette_Entry(s, 2, 0, 0, 5, 0, 0);
  Match(s, -1);
  EXPECT_EQ(Match(s, 5).index, 2);
}

TEST(TempColorCheck, EveryQuakePaletteColourMatchesItsOwnLowestEntry) {
  std::ifstream in(testing::ProgramDirectory() + "/Quake2.PAL", std::ios::binary);
  std::vector<unsigned char> pal((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(pal.size(), 768u);
  testing::StartedEditor s;
  for (int n = 0; n < 256; ++n) Store_Palette_Entry(s, n, 0, 0, pal[3 * n], pal[3 * n + 1], pal[3 * n + 2]);
  for (int n = 0; n < 256; ++n) {
    const RgbColor c = MakeRgb(pal[3 * n], pal[3 * n + 1], pal[3 * n + 2]);
    int first = n;
    for (int k = 0; k < n; ++k)
      if (MakeRgb(pal[3 * k], pal[3 * k + 1], pal[3 * k + 2]) == c) {
        first = k;
        break;
      }
    Matched m = Match(s, c);
    EXPECT_EQ(m.index, first) << "entry " << n;
    EXPECT_EQ(m.colour, c);
  }
}

TEST(TempColorCheck, CacheAgreesWithTheScanAndFollowsPaletteChanges) {
  testing::StartedEditor s;
  std::mt19937 rng(7);
  // Few distinct values so that ties and duplicates are common.
  auto fill = [&] {
    for (int n = 0; n < 256; ++n)
      Store_Palette_Entry(s, n, 0, 0, static_cast<int>(rng() % 6) * 50, static_cast<int>(rng() % 6) * 50,
                          static_cast<int>(rng() % 6) * 50);
  };
  fill();
  std::vector<RgbColor> colours;
  for (int i = 0; i < 4000; ++i) colours.push_back(static_cast<RgbColor>(rng() & 0xFFFFFF));
  for (int round = 0; round < 2; ++round) {
    for (RgbColor c : colours) {
      const int want = ReferenceScan(s.SkinPalette, c).Entry;
      const PaletteEntry& e = static_cast<const PaletteTable&>(s.SkinPalette)[static_cast<std::size_t>(want)];
      // Twice: the second answer comes from the cache.
      for (int k = 0; k < 2; ++k) {
        Matched m = Match(s, c);
        ASSERT_EQ(m.index, e.Index) << std::hex << c;
        ASSERT_EQ(m.colour, MakeRgb(e.R, e.G, e.B)) << std::hex << c;
      }
    }
    fill();  // a new palette: the cached answers must not survive it
  }
  // A single entry changed in place.
  const RgbColor probe = MakeRgb(1, 2, 3);
  Match(s, probe);
  s.SkinPalette[255] = PaletteEntry{1, 2, 3, 255, 0, 0};
  EXPECT_EQ(Match(s, probe).index, ReferenceScan(s.SkinPalette, probe).Entry);
}

TEST(TempColorCheck, ACacheThatFillsUpStartsAfreshAndStaysExact) {
  testing::StartedEditor s;
  std::mt19937 rng(1);
  for (int n = 0; n < 256; ++n)
    Store_Palette_Entry(s, n, 0, 0, static_cast<int>(rng() & 255), static_cast<int>(rng() & 255),
                        static_cast<int>(rng() & 255));
  // Entries 200..255: near-copies of entries 0..55, whose exact matches end the scan late, after
  // nearer entries were seen.
  for (int n = 200; n < 256; ++n) {
    const PaletteEntry e = static_cast<const PaletteTable&>(s.SkinPalette)[static_cast<std::size_t>(n - 200)];
    Store_Palette_Entry(s, n, 0, 0, e.R, e.G, (e.B + 1) % 256);
  }
  // Text palettes may hold any number: such entries are far from every colour and must neither
  // win nor overflow the distances.
  Store_Palette_Entry(s, 10, 0, 0, 2000000000, 0, 0);
  Store_Palette_Entry(s, 11, 0, 0, -2000000000, 2000000000, -2000000000);
  Store_Palette_Entry(s, 12, 0, 0, 1000, 1000, -1000);
  Store_Palette_Entry(s, 13, 0, 0, 300, -20, 128);
  ColourMatchCache small(64);
  for (int i = 0; i < 3000; ++i) {
    const PaletteEntry& e = static_cast<const PaletteTable&>(s.SkinPalette)[200 + rng() % 56];
    const RgbColor c = (i % 2) ? MakeRgb(e.R, e.G, e.B) : static_cast<RgbColor>(rng() & 0xFFFFFF);
    const NearestMatch want = ReferenceScan(s.SkinPalette, c);
    ASSERT_EQ(small.LookupMatch(s.SkinPalette, c), want) << std::hex << c;
    ASSERT_EQ(small.LookupMatch(s.SkinPalette, c), want) << std::hex << c;
    ASSERT_LE(small.Colours(), 32u);
  }
}

TEST(RgbColorCommand, SplitsTheCurrentColourAndShowsIt) {
  struct Case {
    RgbColor colour;
    double red, green, blue;
    const char *text1, *text2, *text3;
  } cases[] = {
      {MakeRgb(153, 102, 51), 153, 102, 51, "153", "102", "51"},
      {0xFFFFFF, 255, 255, 255, "255", "255", "255"},
      // -1 (what a read outside a surface gives): the remainder keeps the sign, green takes the
      // masked top byte along.
      {-1, -1, -65281, 255, "-1", "-65281", "255"},
  };
  for (const Case& c : cases) {
    testing::StartedEditor s;
    testing::ScriptedHost host;
    s.CurrentColor = c.colour;
    RGB_Color(s, host);
    EXPECT_EQ(s.CurrentRed, c.red) << c.colour;
    EXPECT_EQ(s.CurrentGreen, c.green) << c.colour;
    EXPECT_EQ(s.CurrentBlue, c.blue) << c.colour;
    EXPECT_EQ(host.ControlText[Field::Red], c.text1);
    EXPECT_EQ(host.ControlText[Field::Green], c.text2);
    EXPECT_EQ(host.ControlText[Field::Blue], c.text3);
  }
}

TEST(CalcPixels, ProbesRowOneAndColumnOneAddingToThePreviousValues) {
  struct Case {
    int w, h, before, want_w, want_h;
  } cases[] = {
      {296, 185, 0, 296, 185},
      {5, 1, 0, 1, 1},  // no row 1: the width probe stops after its first read
      {1, 4, 0, 1, 1},  // no column 1
      {7, 3, 2, 9, 5},  // counts add to what the measures held
  };
  for (const Case& c : cases) {
    testing::StartedEditor s;
    s.picture1.Resize(c.w, c.h);
    s.PixelWidth = s.PixelHeight = c.before;
    Calc_Pixels(s);
    EXPECT_EQ(s.PixelWidth, c.want_w) << c.w << "x" << c.h;
    EXPECT_EQ(s.PixelHeight, c.want_h) << c.w << "x" << c.h;
  }
}

}  // namespace
}  // namespace tessaly
