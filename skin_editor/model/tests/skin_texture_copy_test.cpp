// What the 3D view sends to the card after a skin change: the rectangle of the changed pixels.
#include "model/skin_texture_copy.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

TEST(SkinTextureCopy, FirstTheWholeSkinThenOnlyTheChangedRectangle) {
  const int w = 7, h = 5;
  std::vector<std::int16_t> skin(w * h + 1000, 3);  // the spare elements after the skin are ignored
  SkinTextureCopy copy;
  EXPECT_EQ(copy.Update(skin, w, h), (TexelRect{0, 0, w, h}));
  EXPECT_TRUE(copy.SizeChanged());
  EXPECT_TRUE(copy.Update(skin, w, h).Empty());
  EXPECT_FALSE(copy.SizeChanged());
  skin[1 * w + 5] = 200;
  skin[3 * w + 2] = 9;
  skin[w * h + 10] = 77;  // outside the skin
  EXPECT_EQ(copy.Update(skin, w, h), (TexelRect{2, 1, 4, 3}));
  EXPECT_EQ(copy.Rows({2, 1, 4, 3}), (std::vector<std::uint8_t>{3, 3, 3, 200, 3, 3, 3, 3, 9, 3, 3, 3}));
  // The corners of the skin, and values outside a byte held at its ends.
  skin[0] = -5;
  skin[w * h - 1] = 300;
  EXPECT_EQ(copy.Update(skin, w, h), (TexelRect{0, 0, w, h}));
  EXPECT_FALSE(copy.SizeChanged());
  EXPECT_EQ(copy.Indices().front(), 0);
  EXPECT_EQ(copy.Indices().back(), 255);
  // A new size sends the whole skin again.
  std::vector<std::int16_t> other(3 * 9, 1);
  EXPECT_EQ(copy.Update(other, 3, 9), (TexelRect{0, 0, 3, 9}));
  EXPECT_TRUE(copy.SizeChanged());
  EXPECT_TRUE(copy.Rows({2, 8, 2, 1}).empty());  // a rectangle outside the copy has no rows
  copy.Forget();
  EXPECT_EQ(copy.Update(other, 3, 9), (TexelRect{0, 0, 3, 9}));
}

TEST(SkinTextureCopy, TooFewIndicesCountAsZeroAndAnEmptySkinIsEmpty) {
  SkinTextureCopy copy;
  std::vector<std::int16_t> short_skin(5, 8);
  EXPECT_EQ(copy.Update(short_skin, 4, 4), (TexelRect{0, 0, 4, 4}));
  EXPECT_EQ(copy.Indices()[4], 8);
  EXPECT_EQ(copy.Indices()[5], 0);
  EXPECT_TRUE(copy.Update({}, 0, 0).Empty());
}

TEST(SkinTextureCopy, PaletteSentOnlyWhenItChanges) {
  SkinTextureCopy copy;
  std::array<std::uint8_t, 768> p{};
  EXPECT_TRUE(copy.UpdatePalette(p));
  EXPECT_FALSE(copy.UpdatePalette(p));
  p[767] = 1;
  EXPECT_TRUE(copy.UpdatePalette(p));
  copy.Forget();
  EXPECT_TRUE(copy.UpdatePalette(p));
}

}  // namespace
}  // namespace tessaly
