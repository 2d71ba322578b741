// "&Lighten Image": the interior of picture1 lightened, read from picture1, bounded by the skin
// really held.
#include <gtest/gtest.h>

#include "effects/lighten_image.h"
#include "effects/tests/effect_fixtures.h"

namespace tessaly {
namespace {

using effects_test::IndexAt;
using effects_test::ScreenIsFile;
using effects_test::Skin;

struct Lighten : ::testing::Test {
  testing::StartedEditor s;
  testing::ScriptedHost host;
  void SetUp() override { testing::GreyPalette(s); }
};

TEST_F(Lighten, TheInteriorGainsThirteenUpToWhiteAndTheBorderStays) {
  const int levels[] = {0, 100, 241, 242, 250};
  Skin(s, 7, 4, [&](int x, int) { return levels[x % 5]; });
  Lightt_Click(s, host);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 7; ++x) {
      const int v = levels[x % 5];
      const bool interior = x >= 1 && x <= 5 && y >= 1 && y <= 2;
      EXPECT_EQ(IndexAt(s, x, y), interior ? std::min(v + 13, 255) : v) << x << "," << y;
    }
  EXPECT_EQ(host.Repaints, 1);
  EXPECT_EQ(host.EventPumps, 0);
  EXPECT_TRUE(ScreenIsFile(s));
}

TEST_F(Lighten, ImagesTwoPixelsWideOrHighAndTheStartBeforeAnyLoadChangeNothing) {
  for (const auto& [w, h] : {std::pair{2, 9}, std::pair{9, 2}, std::pair{1, 1}}) {
    Skin(s, w, h, [](int, int) { return 40; });
    Lightt_Click(s, host);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) EXPECT_EQ(IndexAt(s, x, y), 40) << w << "x" << h;
  }
  testing::StartedEditor fresh;  // picture1 is 256 x 256 at start, but no skin is held
  fresh.picture1.PSet(5, 5, MakeRgb(1, 2, 3));
  Lightt_Click(fresh, host);
  EXPECT_EQ(fresh.picture1.Pixel(5, 5), MakeRgb(1, 2, 3));
}

TEST_F(Lighten, ReadsTheColoursShownNotTheIndexRaster) {
  Skin(s, 3, 3, [](int, int) { return 10; });
  s.picture1.PSet(1, 1, MakeRgb(50, 50, 50));  // as after a palette import kept the old colours
  Lightt_Click(s, host);
  EXPECT_EQ(IndexAt(s, 1, 1), 63);
}

TEST_F(Lighten, IsBoundByTheSkinHeldWhenTheRecordedSizeIsLarger) {
  // A failed open or a refused new skin can leave the recorded view size above the skin's.
  Skin(s, 5, 4, [](int, int) { return 20; });
  s.picture1.Resize(12, 10, MakeRgb(20, 20, 20));
  s.ViewScaleWidth = 12;
  s.ViewScaleHeight = 10;
  Lightt_Click(s, host);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(IndexAt(s, x, y), x >= 1 && x <= 3 && y >= 1 && y <= 2 ? 33 : 20);
  EXPECT_EQ(s.SkinIndex[5 * 4], 0) << "the spare element after the last row";
  EXPECT_EQ(s.picture1.Pixel(6, 6), MakeRgb(20, 20, 20)) << "picture1 beyond the skin";
}

TEST_F(Lighten, SkinsWiderThanAnyFixedBufferAreLightenedToTheirLastInteriorColumn) {
  Skin(s, 2000, 3, [](int x, int) { return x % 100; });
  Lightt_Click(s, host);
  EXPECT_EQ(IndexAt(s, 1998, 1), 1998 % 100 + 13);
  EXPECT_EQ(IndexAt(s, 1999, 1), 1999 % 100);
  EXPECT_EQ(IndexAt(s, 1998, 0), 1998 % 100);
}

}  // namespace
}  // namespace tessaly
