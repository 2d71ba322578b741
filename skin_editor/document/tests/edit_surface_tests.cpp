/*
 * Checks EditSurface by drawing on small surfaces and comparing the pixels with values worked out
 * by hand or with a copy taken earlier. The cases cover access outside the picture, the byte
 * layout, lines and boxes, stretched copies, handing a picture over and sizes in twips. Where a
 * shape matters, Changed turns the surface into a set of points, so the order of drawing plays no
 * part.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>

#include "document/edit_surface.h"

namespace tessaly {
namespace {

using Points = std::set<std::pair<int, int>>;

Points Changed(const EditSurface& s, RgbColor background) {
  Points p;
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x)
      if (s.Pixel(x, y) != background) p.insert({x, y});
  return p;
}

TEST(EditSurface, ReadsMinusOneOutside) {
  EditSurface s(3, 2, 0x123456);
  EXPECT_EQ(s.Point(0, 0), 0x123456);
  // Fractions fall into the pixel that holds them, here (2, 1), the last one of the surface.
  EXPECT_EQ(s.Point(2.9, 1.9), 0x123456);
  EXPECT_EQ(s.Point(3, 0), kNoPixel);
  // Cutting -0.5 toward zero would give column 0 and a real pixel, so the sign has to count before
  // the fraction is dropped.
  EXPECT_EQ(s.Point(-0.5, 0), kNoPixel);
  EXPECT_EQ(s.Point(0, 2), kNoPixel);
  // This value fits no integer type, so the range has to be tested before any conversion.
  EXPECT_EQ(s.Point(1e300, 0), kNoPixel);
  s.PSet(5, 5, 1);  // ignored
  s.PSet(-1, 0, 1);
  EXPECT_EQ(Changed(s, 0x123456).size(), 0u);
}

TEST(EditSurface, MemoryIsRgbxBytesForTheWindow) {
  EditSurface s(2, 1, 0);
  s.PSet(1, 0, MakeRgb(0x11, 0x22, 0x33));
  unsigned char bytes[8];
  std::memcpy(bytes, s.Bits(), 8);
  // Pixel 0 was filled by the constructor alone and still carries the 0xFF filler byte.
  const unsigned char want[8] = {0, 0, 0, 0xFF, 0x11, 0x22, 0x33, 0xFF};
  EXPECT_EQ(0, std::memcmp(bytes, want, 8));
  EXPECT_EQ(s.StrideBytes(), 8u);
  EXPECT_EQ(s.Pixel(1, 0), MakeRgb(0x11, 0x22, 0x33));  // the filler byte never shows
}

TEST(EditSurface, LinesCoverBothEndsAndStepAlongTheLongerAxis) {
  // From (0, 0) to (4, 2) x is the longer axis: y runs 0, 0.5, 1, 1.5, 2 and lands on 0, 1, 1, 2,
  // 2. The line from (-2, 0) loses its first two points, which lie at x = -2 and -1.
  struct Case {
    int x1, y1, x2, y2;
    Points want;
  } cases[] = {
      {1, 1, 4, 1, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
      {2, 3, 2, 0, {{2, 0}, {2, 1}, {2, 2}, {2, 3}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},  // halves round up
      {3, 3, 3, 3, {{3, 3}}},
      {-2, 0, 1, 3, {{0, 2}, {1, 3}}},  // clipped at the left edge
  };
  for (const Case& c : cases) {
    EditSurface s(6, 6, 0);
    s.Line(c.x1, c.y1, c.x2, c.y2, 0xFFFFFF);
    EXPECT_EQ(Changed(s, 0), c.want) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
    // LineRaster has to agree with the drawn line, also on which way halves round.
    for (auto [x, y] : c.want) EXPECT_TRUE((LineRaster{c.x1, c.y1, c.x2, c.y2}.Covers(x, y)));
  }
}

TEST(EditSurface, InvertedFiguresDrawnTwiceRestoreThePicture) {
  EditSurface s(9, 7, 0);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x) s.PSet(x, y, MakeRgb(x * 20, y * 30, 5));
  EditSurface before;
  before.CopyPictureFrom(s);
  s.Mode = DrawMode::Invert;
  s.Box(1, 1, 7, 5, 0xFFFFFF);
  // The outline covers each border pixel once: 7 x 5 box has 2 * 7 + 2 * 3 border pixels.
  int changed = 0;
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x) {
      if (s.Pixel(x, y) != before.Pixel(x, y)) {
        ++changed;
        EXPECT_EQ(s.Pixel(x, y), before.Pixel(x, y) ^ 0xFFFFFF);
      }
    }
  // A corner drawn twice would flip back to its old colour and bring the count below 20.
  EXPECT_EQ(changed, 20);
  s.Box(7, 5, 1, 1, 0xFFFFFF);  // corners in the other order: the same box
  s.Line(0, 6, 8, 0, 0x00FF00);
  s.Line(0, 6, 8, 0, 0x00FF00);
  // This pair overhangs the top left corner, so clipping must leave the same pixels for both
  // corner orders.
  s.FilledBox(-3, -3, 4, 2, 0x0F0F0F);
  s.FilledBox(4, 2, -3, -3, 0x0F0F0F);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x) ASSERT_EQ(s.Pixel(x, y), before.Pixel(x, y)) << x << "," << y;
}

TEST(EditSurface, StretchedCopyScalesAndMirrors) {
  EditSurface src(2, 2, 0);
  src.PSet(0, 0, 1);
  src.PSet(1, 0, 2);
  src.PSet(0, 1, 3);
  src.PSet(1, 1, 4);
  EditSurface dst(4, 4, 9);
  dst.StretchFrom(src);
  const RgbColor scaled[4][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.Pixel(x, y), scaled[y][x]) << x << "," << y;
  // Negative destination width: mirrored left to right, the rectangle lying left of dx.
  EditSurface m(2, 2, 9);
  // Start 2 with width -2 covers columns 0 and 1, and source column 0 lands in column 1.
  m.StretchFrom(src, 2, 0, -2, 2, 0, 0, 2, 2);
  EXPECT_EQ(m.Pixel(0, 0), 2);
  EXPECT_EQ(m.Pixel(1, 0), 1);
  EXPECT_EQ(m.Pixel(0, 1), 4);
  // Part of the destination off the surface: only what lies on it is written.
  EditSurface part(3, 1, 9);
  // Destination columns 2 and 3 are asked of a surface 3 wide, so only source column 0 arrives.
  part.StretchFrom(src, 2, 0, 2, 1, 0, 0, 2, 1);
  EXPECT_EQ(part.Pixel(0, 0), 9);
  EXPECT_EQ(part.Pixel(2, 0), 1);
}

TEST(EditSurface, TakingAPictureMovesItAndLeavesTheSourceEmpty) {
  // The sizes differ so that the test shows dst taking over the source's size along with its
  // pixels.
  EditSurface src(3, 2, 0x123456), dst(50, 50, 0xFFFFFF);
  src.PSet(2, 1, 0x00FF00);
  dst.TakePictureFrom(src);
  EXPECT_EQ(dst.Width(), 3);
  EXPECT_EQ(dst.Height(), 2);
  EXPECT_EQ(dst.OuterWidth(), 45);
  EXPECT_EQ(dst.Pixel(0, 0), 0x123456);
  EXPECT_EQ(dst.Pixel(2, 1), 0x00FF00);
  EXPECT_EQ(src.Width(), 0);
  EXPECT_EQ(src.Height(), 0);
  EXPECT_EQ(src.Pixel(0, 0), kNoPixel);
  dst.TakePictureFrom(dst);  // itself: nothing changes
  EXPECT_EQ(dst.Pixel(2, 1), 0x00FF00);
}

TEST(EditSurface, OuterSizeInTwipsFollowsTheInnerSize) {
  EditSurface s(296, 182);
  EXPECT_EQ(s.OuterWidth(), 296 * 15);
  EXPECT_EQ(s.OuterHeight(), 182 * 15);
  s.PSet(2, 2, 77);
  // The width of 74 twips holds 4 whole pixels, and the 14 twips left over are dropped.
  s.SetOuterSize(4 * 15 + 14, 3 * 15);
  EXPECT_EQ(s.Width(), 4);
  EXPECT_EQ(s.Height(), 3);
  EXPECT_EQ(s.Pixel(2, 2), 77);  // the picture is kept where it still fits
}

}  // namespace
}  // namespace tessaly
