// The area filters: which pixels each one writes for each shape of rectangle, the worked values,
// the neighbours beside the copy range and beyond the skin, wild palette components, diffuse's
// draws, and what a run does to the rest of the editor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/skin_pixels.h"
#include "effects/area_filters.h"
#include "effects/tests/effect_fixtures.h"

namespace tessaly {
namespace {

using effects_test::IndexAt;
using effects_test::ScreenIsFile;
using effects_test::SetArea;
using effects_test::Skin;

struct Filter {
  const char* name;
  void (*run)(EditorState&, Host&);
  std::int64_t change_shrink;  // the change range ends this far before (AreaX2, AreaY2)
};
const Filter kFilters[] = {
    {"BlurA", Blur_Area, 2},  {"Sharp", Sharp_Area, 1}, {"Emboss", Emboss_Area, 2},
    {"Light", Light_Area, 1}, {"Tint", Tint_Area, 0},   {"Diffuse", Diffuse_Area, 1},
};

// A uniform skin of index 1 whose colour entry 0 holds too: any pixel an effect writes gets a new
// index (0 for an unchanged colour, 2 for mid grey, 3 for the lightened colour), so the set of
// pixels written is visible in the index raster whatever the colour computed.
struct WriteSet : ::testing::Test {
  testing::StartedEditor s;
  testing::ScriptedHost host;
  static constexpr int kW = 8, kH = 6;
  void SetUp() override {
    for (int n = 0; n < 256; ++n) Store_Palette_Entry(s, n, 0, 0, 255, 0, 255);
    Store_Palette_Entry(s, 0, 0, 0, 100, 100, 100);
    Store_Palette_Entry(s, 1, 0, 0, 100, 100, 100);
    Store_Palette_Entry(s, 2, 0, 0, 128, 128, 128);
    Store_Palette_Entry(s, 3, 0, 0, 113, 113, 113);
    Skin(s, kW, kH, [](int, int) { return 1; });
    s.CurrentRed = s.CurrentGreen = s.CurrentBlue = 0;  // tint adds nothing
  }
};

TEST_F(WriteSet, EachFilterWritesExactlyItsChangeRangeInsideTheSkin) {
  struct Shape {
    const char* what;
    std::int64_t x1, y1, x2, y2;
  };
  constexpr std::int64_t kFar = 1'000'000'000'000'000;
  const Shape shapes[] = {
      {"one pixel", 3, 2, 3, 2},
      {"one column", 3, 1, 3, 4},
      {"two wide", 2, 1, 3, 4},
      {"three by three", 2, 1, 4, 3},
      {"five by four", 1, 1, 5, 4},
      {"across the left edge", -3, 1, 4, 4},
      {"across the top edge", 1, -3, 4, 3},
      {"across the right edge", 4, 1, kW + 2, 4},
      {"across the bottom edge", 1, 3, 4, kH + 3},
      {"over the whole skin", -2, -2, kW + 2, kH + 2},
      {"corners far outside", -kFar, -kFar, kFar, kFar},
      {"right of the skin", kW + 1, 0, kW + 9, kH},
      {"above the skin", 0, -9, kW, -2},
  };
  for (const Filter& f : kFilters)
    for (const Shape& sh : shapes) {
      SetUp();
      SetArea(s, sh.x1, sh.y1, sh.x2, sh.y2);
      f.run(s, host);
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          const bool in_range =
              x >= sh.x1 && x <= sh.x2 - f.change_shrink && y >= sh.y1 && y <= sh.y2 - f.change_shrink;
          EXPECT_EQ(IndexAt(s, x, y) != 1, in_range) << f.name << ", " << sh.what << ": pixel " << x << "," << y;
        }
      EXPECT_EQ(s.SkinIndex[kW * kH], 0) << "the spare element after the last row";
      EXPECT_TRUE(ScreenIsFile(s)) << f.name << ", " << sh.what;
    }
}

TEST_F(WriteSet, EveryFilterIsReachedThroughTheRegistryAndRepaintsOnceWithoutPumpingEvents) {
  for (const Filter& f : kFilters) {
    SetUp();
    host = testing::ScriptedHost{};
    SetArea(s, 1, 1, 5, 4);
    const std::optional<AreaEffect> effect = AreaEffectNamed(f.name);
    ASSERT_TRUE(effect) << f.name;
    const EditorAction& hook = s.Tools.AreaEffectFor(*effect);
    ASSERT_TRUE(hook) << f.name;
    hook(s, host);
    EXPECT_NE(IndexAt(s, 1, 1), 1) << f.name;
    EXPECT_EQ(host.Repaints, 1) << f.name;
    EXPECT_EQ(host.EventPumps, 0) << f.name;
  }
  SetUp();
  SetArea(s, 0, 0, 0, 0);
  s.Tools.TintArea(s, host);
  EXPECT_EQ(IndexAt(s, 0, 0), 0);
  EXPECT_EQ(IndexAt(s, 1, 0), 1);
}

// A grey skin (entry n is n, n, n) so that a result's index is its value.
struct Grey : ::testing::Test {
  testing::StartedEditor s;
  testing::ScriptedHost host;
  void SetUp() override { testing::GreyPalette(s); }
  template <class Pick>
  void Load(int w, int h, Pick pick) {
    Skin(s, w, h, pick);
  }
};

TEST_F(Grey, WorkedValuesOfTheRules) {
  // Pixel (1, 1) holds v; its neighbour n sits where the rule looks: up-left for sharpen,
  // down-right for emboss. The rectangle changes (1, 1) alone.
  struct Row {
    const char* what;
    void (*run)(EditorState&, Host&);
    int v, n, nx, ny;
    std::int64_t x2, y2;
    int want;
  };
  const Row rows[] = {
      {"sharpen 10 against 9", Sharp_Area, 10, 9, 0, 0, 2, 2, 10},
      {"sharpen 11 against 10", Sharp_Area, 11, 10, 0, 0, 2, 2, 12},
      {"sharpen 200 against 0", Sharp_Area, 200, 0, 0, 0, 2, 2, 255},
      {"sharpen 0 against 200", Sharp_Area, 0, 200, 0, 0, 2, 2, 0},
      {"emboss equal cells", Emboss_Area, 90, 90, 2, 2, 3, 3, 128},
      {"emboss 255 against 0", Emboss_Area, 255, 0, 2, 2, 3, 3, 255},
      {"emboss 0 against 255", Emboss_Area, 0, 255, 2, 2, 3, 3, 127},
      {"lighten black", Light_Area, 0, 0, 0, 0, 2, 2, 13},
      {"lighten 250", Light_Area, 250, 0, 0, 0, 2, 2, 255},
      {"lighten 242", Light_Area, 242, 0, 0, 0, 2, 2, 255},
      {"lighten 241", Light_Area, 241, 0, 0, 0, 2, 2, 254},
  };
  for (const Row& r : rows) {
    Load(4, 4, [&](int x, int y) { return x == 1 && y == 1 ? r.v : x == r.nx && y == r.ny ? r.n : 50; });
    SetArea(s, 1, 1, r.x2, r.y2);
    r.run(s, host);
    EXPECT_EQ(IndexAt(s, 1, 1), r.want) << r.what;
    EXPECT_EQ(s.CurrentIndex, r.want) << r.what;
    EXPECT_EQ(s.WorkColor, MakeRgb(r.want, r.want, r.want)) << r.what;
    EXPECT_TRUE(ScreenIsFile(s)) << r.what;
  }
}

TEST_F(Grey, BlurKeepsAUniformAreaEvenOnItsFirstRunBesideTheSkinsEdge) {
  // The first changed row and column read cells outside the copy range: they read the image there
  // (beyond the top and left edges the nearest skin pixel), not zero, so no dark fringe.
  Load(6, 6, [](int, int) { return 100; });
  SetArea(s, 0, 0, 5, 5);
  Blur_Area(s, host);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(IndexAt(s, x, y), 100) << x << "," << y;
  Load(6, 6, [](int, int) { return 100; });
  SetArea(s, 2, 2, 4, 4);
  Sharp_Area(s, host);  // (2, 2) reads (1, 1) of the image, not an empty cell
  EXPECT_EQ(IndexAt(s, 2, 2), 100);
  // What an earlier run copied is not read by a later one: lighten all, load the skin afresh, and
  // the same sharpen still finds 100 around (2, 2).
  SetArea(s, 0, 0, 6, 6);
  Light_Area(s, host);
  Load(6, 6, [](int, int) { return 100; });
  SetArea(s, 2, 2, 4, 4);
  Sharp_Area(s, host);
  EXPECT_EQ(IndexAt(s, 2, 2), 100);
}

TEST_F(Grey, UniformBlurStaysAndUniformEmbossTurnsGreyExceptTheLastTwoRowsAndColumns) {
  Load(6, 6, [](int, int) { return 90; });
  SetArea(s, 0, 0, 5, 5);
  Blur_Area(s, host);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(IndexAt(s, x, y), 90);
  Emboss_Area(s, host);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(IndexAt(s, x, y), x <= 3 && y <= 3 ? 128 : 90) << x << "," << y;
  EXPECT_TRUE(ScreenIsFile(s));
}

TEST_F(Grey, BlurringTwiceBlursFurther) {
  Load(7, 7, [](int x, int y) { return x == 3 && y == 3 ? 90 : 0; });
  SetArea(s, 0, 0, 7, 7);
  Blur_Area(s, host);
  EXPECT_EQ(IndexAt(s, 2, 3), 10);  // one ninth of the spot
  EXPECT_EQ(IndexAt(s, 1, 3), 0);
  Blur_Area(s, host);               // copies the first run's result
  EXPECT_EQ(IndexAt(s, 1, 3), 3);   // (10 + 10 + 10) / 9
  EXPECT_EQ(IndexAt(s, 3, 3), 10);  // (10 * 8 + 10) / 9
  EXPECT_TRUE(ScreenIsFile(s));
}

TEST(Tint, AddsTheCurrentColourDividedByTintValueRoundingHalvesToEven) {
  // Entry n is (n, 40, 80): a result's index is its red, and green and blue show whether they moved.
  struct Row {
    const char* what;
    int tint_value;
    double red;
    int from, want;
  };
  const Row rows[] = {
      {"a fifth of red 255", 5, 255, 100, 151},
      {"the whole colour", 1, 100, 100, 200},
      {"capped", 1, 255, 100, 255},
      {"0 + 2.5 to the even 2", 2, 5, 0, 2},
      {"1 + 2.5 to the even 4", 2, 5, 1, 4},
      {"2 + 2.5 to the even 4", 2, 5, 2, 4},
      {"a quarter of 6 (1.5) on 3: 4.5 to 4", 4, 6, 3, 4},
      {"no divisor of 0: taken as 1", 0, 100, 100, 200},
      {"no divisor above 5: taken as 5", 9, 255, 100, 151},
  };
  for (const Row& r : rows) {
    testing::StartedEditor s;
    testing::ScriptedHost host;
    for (int n = 0; n < 256; ++n) Store_Palette_Entry(s, n, 0, 0, n, 40, 80);
    Skin(s, 3, 3, [&](int, int) { return r.from; });
    s.TintValue = r.tint_value;
    s.CurrentRed = r.red;
    s.CurrentGreen = s.CurrentBlue = 0;
    SetArea(s, 1, 1, 1, 1);
    Tint_Area(s, host);
    EXPECT_EQ(IndexAt(s, 1, 1), r.want) << r.what;
    EXPECT_EQ(s.WorkColor, MakeRgb(r.want, 40, 80)) << r.what;
    EXPECT_EQ(IndexAt(s, 0, 0), r.from) << r.what;
    EXPECT_EQ(s.TintValue, r.tint_value) << "the effect does not change the setting";
  }
}

TEST_F(Grey, PaletteComponentsOutsideTheByteRangeCountAsTheColourTheEntryShows) {
  // A text palette may hold 99999 or -5; the cells take 255 and 0, as the screen shows them.
  Store_Palette_Entry(s, 5, 0, 0, 99999, -5, 300);
  Store_Palette_Entry(s, 7, 0, 0, 255, 0, 255);
  Load(5, 5, [](int, int) { return 5; });
  SetArea(s, 0, 0, 5, 5);
  Blur_Area(s, host);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(IndexAt(s, x, y), 7) << x << "," << y;
  EXPECT_EQ(s.WorkColor, MakeRgb(255, 0, 255));
}

TEST_F(Grey, DiffuseTakesRowThenColumnFromEachPairOfDrawsRoundingTheSourceHalfToEven) {
  Load(8, 8, [](int x, int y) { return 30 * y + x; });
  // Offsets -0.5 (rows) and +0.5 (columns): rows 4 and 5 both read row 4; column 4 reads 4 and
  // column 5 reads 6.
  s.Rnd = effects_test::Draws({0.375f, 0.625f, 0.375f, 0.625f, 0.375f, 0.625f, 0.375f, 0.625f});
  SetArea(s, 4, 4, 6, 6);
  Diffuse_Area(s, host);
  EXPECT_EQ(IndexAt(s, 4, 4), 124);
  EXPECT_EQ(IndexAt(s, 5, 4), 126);
  EXPECT_EQ(IndexAt(s, 4, 5), 124);
  EXPECT_EQ(IndexAt(s, 5, 5), 126);
  EXPECT_EQ(IndexAt(s, 6, 6), 186);  // the release row and column stay
  EXPECT_EQ(s.CurrentIndex, 126);
  EXPECT_TRUE(ScreenIsFile(s));
}

TEST_F(Grey, DiffuseReadsTheCurrentPictureAroundItsRangeAndTheNearestPixelBeyondTheSkin) {
  Load(4, 4, [](int x, int y) { return 30 * y + x; });
  s.picture1.PSet(2, 2, MakeRgb(77, 77, 77));  // shown, though the index raster says 62
  struct Row {
    float u1, u2;
    int want;
  };
  const Row rows[] = {
      {0.0f, 0.0f, 0},                 // (-2, -2): the nearest skin pixel, (0, 0)
      {0.99999994f, 0.99999994f, 77},  // (2, 2): outside the copy range, read from picture1
      {0.5f, 0.99999994f, 2},          // row 0, column 2
  };
  for (const Row& r : rows) {
    s.Rnd = effects_test::Draws({r.u1, r.u2});
    SetArea(s, 0, 0, 1, 1);
    Diffuse_Area(s, host);
    EXPECT_EQ(IndexAt(s, 0, 0), r.want) << r.u1 << " " << r.u2;
    s.SkinIndex[0] = 0;
    s.picture1.PSet(0, 0, 0);
  }
}

TEST_F(Grey, DiffuseDrawsTwiceForEachPixelItChangesAndNeverForPixelsOutsideTheSkin) {
  Load(6, 6, [](int x, int y) { return x + y; });
  int draws = 0;
  s.Rnd = [&] {
    ++draws;
    return 0.5f;
  };
  SetArea(s, 1, 1, 5, 4);  // changes 4 x 3 pixels
  Diffuse_Area(s, host);
  EXPECT_EQ(draws, 24);
  draws = 0;
  SetArea(s, 4, 4, 1'000'000'000'000'000, 1'000'000'000'000'000);  // 2 x 2 of it inside the skin
  Diffuse_Area(s, host);
  EXPECT_EQ(draws, 8);
}

TEST_F(Grey, SkinsWiderThanAnyFixedBufferAreFilteredToTheirLastColumn) {
  Load(1503, 4, [](int x, int) { return x % 200; });
  SetArea(s, 0, 0, 1503, 4);
  Light_Area(s, host);
  EXPECT_EQ(IndexAt(s, 1502, 3), 1502 % 200 + 13);
  EXPECT_EQ(IndexAt(s, 0, 0), 13);
  Blur_Area(s, host);  // reads its neighbours from EffectBuffer, as wide as the skin
  EXPECT_EQ(IndexAt(s, 1501, 2), (1501 % 200 + 13 + 1502 % 200 + 13 + 1500 % 200 + 13) / 3);
  const std::size_t grown = s.EffectBuffer.CapacityCells();
  EXPECT_GE(grown, 3u * 1503 * 4);
  SetArea(s, 0, 0, 2, 2);
  Blur_Area(s, host);
  EXPECT_EQ(s.EffectBuffer.CapacityCells(), grown) << "the buffer is kept for the next run";
  EXPECT_TRUE(ScreenIsFile(s));
}

TEST_F(Grey, AnEffectLeavesTheToolTheActionAndTheCurrentColour) {
  Load(5, 5, [](int x, int y) { return 10 * x + y; });
  s.CurrentTool = ToolMode::Box;
  s.AreaAction = AreaEffect::Sharp;
  s.CurrentColor = MakeRgb(1, 2, 3);
  s.CurrentRed = 1;
  SetArea(s, 0, 0, 4, 4);
  for (const Filter& f : kFilters) f.run(s, host);
  EXPECT_EQ(s.CurrentTool, ToolMode::Box);
  EXPECT_EQ(s.AreaAction, AreaEffect::Sharp);
  EXPECT_EQ(s.CurrentColor, MakeRgb(1, 2, 3));
  EXPECT_EQ(s.CurrentRed, 1);
  EXPECT_TRUE(ScreenIsFile(s));
}

TEST(Diffuse, TheSameScatterAtEveryStartOfTheEditor) {
  // The random source is never seeded by the user: two fresh editors scatter alike.
  auto scatter = [] {
    testing::StartedEditor s;
    testing::ScriptedHost host;
    testing::GreyPalette(s);
    Skin(s, 16, 16, [](int x, int y) { return 16 * y + x; });
    SetArea(s, 0, 0, 16, 16);
    Diffuse_Area(s, host);
    return s.SkinIndex;
  };
  const std::vector<std::int16_t> first = scatter();
  EXPECT_EQ(first, scatter());
  int moved = 0;
  for (int i = 0; i < 256; ++i) moved += first[static_cast<std::size_t>(i)] != i;
  EXPECT_GT(moved, 128) << "away from the edges only one pixel in sixteen keeps its own colour";
}

}  // namespace
}  // namespace tessaly
