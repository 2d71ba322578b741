// The brush blur step and the airbrush dab: the grey tables of one dab, the square each size
// writes, dabs at the skin's edges, and the index stored under the painting colour.
#include <gtest/gtest.h>

#include <array>

#include "document/current_colour.h"
#include "effects/brush_effects.h"
#include "effects/tests/effect_fixtures.h"

namespace tessaly {
namespace {

using effects_test::IndexAt;
using effects_test::ScreenIsFile;
using effects_test::Skin;

struct Brush : ::testing::Test {
  testing::StartedEditor s;
  testing::ScriptedHost host;
  void SetUp() override { testing::GreyPalette(s); }
  // The current colour grey level, matched as a press on the canvas matches it.
  void Paint(int level) {
    s.CurrentRed = s.CurrentGreen = s.CurrentBlue = level;
    Prepare_Paint_Color(s);
  }
};

TEST_F(Brush, OneWhiteAirbrushDabOnBlackGivesTheGreyTable) {
  struct Size {
    int size_code, side;
    std::vector<std::vector<int>> levels;  // rows top to bottom; the centre is the painting colour
  };
  const Size sizes[] = {
      {2,
       3,
       {{28, 57, 85, 57, 28},
        {57, 85, 142, 85, 57},
        {85, 142, 255, 142, 85},
        {57, 85, 142, 85, 57},
        {28, 57, 85, 57, 28}}},
      {1, 1, {{57, 85, 57}, {85, 255, 85}, {57, 85, 57}}},  // the four-pixel deposit, 3 x 3 blur
  };
  for (const Size& z : sizes) {
    Skin(s, 11, 11, [](int, int) { return 0; });
    s.BrushSizeCode = z.size_code;
    s.BrushSide = z.side;
    Paint(255);
    s.Tools.AirbrushDab(s, host, 5, 5);
    const int r = z.size_code;
    for (int y = 0; y < 11; ++y)
      for (int x = 0; x < 11; ++x) {
        const bool in_square = std::abs(x - 5) <= r && std::abs(y - 5) <= r;
        const int want =
            in_square ? z.levels[static_cast<std::size_t>(y - 5 + r)][static_cast<std::size_t>(x - 5 + r)] : 0;
        EXPECT_EQ(IndexAt(s, x, y), want) << "size " << z.size_code << " at " << x << "," << y;
      }
    // The centre holds the painting colour's index; WorkColor and CurrentIndex stay at the last
    // blurred pixel (the bottom-right corner).
    EXPECT_EQ(IndexAt(s, 5, 5), s.PaintIndex);
    EXPECT_EQ(s.CurrentIndex, z.levels.back().back());
    EXPECT_EQ(s.WorkColor, MakeRgb(s.CurrentIndex, s.CurrentIndex, s.CurrentIndex));
    EXPECT_TRUE(ScreenIsFile(s));
    EXPECT_EQ(host.Repaints, 0) << "the tool repaints after the dab";
  }
}

TEST_F(Brush, TheCentreTakesThePaintingIndexWhateverTheBlurLeftInCurrentIndex) {
  // Two entries show white; the painting colour matched to entry 200 must be stored as 200, not as
  // an index some blurred neighbour was matched to.
  Store_Palette_Entry(s, 200, 0, 0, 250, 250, 250);
  Skin(s, 9, 9, [](int x, int) { return x < 4 ? 30 : 180; });
  Paint(250);
  ASSERT_EQ(s.PaintIndex, 200);
  s.Tools.AirbrushDab(s, host, 4, 4);
  EXPECT_EQ(IndexAt(s, 4, 4), 200);
  EXPECT_NE(s.CurrentIndex, 200);
  EXPECT_TRUE(ScreenIsFile(s));
}

TEST_F(Brush, DabsWriteOnlyTheirSquareInsideTheSkin) {
  // Uniform index 1 whose colour entry 0 holds too: every pixel a dab writes turns to 0.
  Store_Palette_Entry(s, 0, 0, 0, 100, 100, 100);
  Store_Palette_Entry(s, 1, 0, 0, 100, 100, 100);
  constexpr int kW = 9, kH = 7;
  struct Dab {
    const char* what;
    std::int64_t x, y;
    int size_code, reach;
  };
  const Dab dabs[] = {
      {"9-pixel size in the middle", 4, 3, 2, 2},
      {"1-pixel size in the middle", 4, 3, 1, 1},
      {"a size code of 0 blurs 3 x 3", 4, 3, 0, 1},
      {"top-left corner", 0, 0, 2, 2},
      {"bottom-right corner", kW - 1, kH - 1, 2, 2},
      {"right edge: nothing wraps into the next row", kW - 1, 3, 2, 2},
      {"just outside the left edge", -1, 3, 2, 2},
      {"far outside", 1'000'000'000'000'000, -1'000'000'000'000'000, 2, 2},
  };
  for (const Dab& d : dabs) {
    Skin(s, kW, kH, [](int, int) { return 1; });
    s.BrushX = d.x;
    s.BrushY = d.y;
    s.BrushSizeCode = d.size_code;
    s.Tools.BlurBrush(s, host);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const bool in_square = std::abs(x - d.x) <= d.reach && std::abs(y - d.y) <= d.reach;
        EXPECT_EQ(IndexAt(s, x, y), in_square ? 0 : 1) << d.what << ": " << x << "," << y;
      }
    EXPECT_TRUE(ScreenIsFile(s)) << d.what;
  }
}

TEST_F(Brush, AirbrushDabsAtTheEdgesChangeOnlyTheSquareInsideTheSkinAndDrawEveryDeposit) {
  constexpr int kW = 8, kH = 6;
  const std::array<std::array<std::int64_t, 2>, 4> points{{{0, 0}, {kW - 1, kH - 1}, {kW - 1, 2}, {0, kH - 1}}};
  for (const auto& p : points) {
    Skin(s, kW, kH, [](int, int) { return 0; });
    s.BrushSizeCode = 2;
    s.BrushSide = 3;
    Paint(255);
    Airbrush_Dab(s, host, p[0], p[1]);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (std::abs(x - p[0]) > 2 || std::abs(y - p[1]) > 2) {
          EXPECT_EQ(IndexAt(s, x, y), 0) << x << "," << y;
        }
    EXPECT_EQ(IndexAt(s, static_cast<int>(p[0]), static_cast<int>(p[1])), 255);
    EXPECT_TRUE(ScreenIsFile(s)) << "dab at " << p[0] << "," << p[1];
  }
}

TEST_F(Brush, ARegionOfOneColourStaysUnderEitherBrush) {
  Skin(s, 9, 9, [](int, int) { return 70; });
  s.BrushX = s.BrushY = 4;
  BlurBr(s);
  Paint(70);
  Airbrush_Dab(s, host, 4, 4);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) EXPECT_EQ(IndexAt(s, x, y), 70);
}

}  // namespace
}  // namespace tessaly
