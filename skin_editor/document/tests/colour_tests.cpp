#include <gtest/gtest.h>

#include "document/colour_match.h"
#include "document/editor_state.h"
#include "document/rgb_color.h"

namespace tessaly {
namespace {

TEST(RgbColor, ComposeRoundsHalfToEvenAndClamps) {
  struct Case {
    double r, g, b;
    RgbColor expected;
  } cases[] = {
      {10.5, 11.5, 0, MakeRgb(10, 12, 0)},
      {2.5, 3.5, 255.5, MakeRgb(2, 4, 255)},
      {300, 0.49, 0.51, MakeRgb(255, 0, 1)},
      {-4, 0, 0, MakeRgb(0, 0, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(ComposeColor(c.r, c.g, c.b), c.expected) << c.r << "," << c.g << "," << c.b;
  EXPECT_EQ(RedOf(MakeRgb(153, 102, 51)), 153);
  EXPECT_EQ(GreenOf(MakeRgb(153, 102, 51)), 102);
  EXPECT_EQ(BlueOf(MakeRgb(153, 102, 51)), 51);
}

}  // namespace
}  // namespace tessaly
