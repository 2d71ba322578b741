#include <gtest/gtest.h>

#include "document/edit_surface.h"

namespace tessaly {
namespace {

TEST(EditSurface, ReadsMinusOneOutside) {
  EditSurface s(3, 2, 0x123456);
  EXPECT_EQ(s.Point(0, 0), 0x123456);
  EXPECT_EQ(s.Point(2.9, 1.9), 0x123456);
  EXPECT_EQ(s.Point(3, 0), kNoPixel);
  EXPECT_EQ(s.Point(-0.5, 0), kNoPixel);
  EXPECT_EQ(s.Point(0, 2), kNoPixel);
}

}  // namespace
}  // namespace tessaly
