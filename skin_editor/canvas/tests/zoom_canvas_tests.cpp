/*
 * Checks that a 2 x 1 skin stretched to 8 x 4 shows each pixel four columns wide and kNoPixel
 * beyond.
 */
#include <gtest/gtest.h>

#include "canvas/zoom_canvas.h"

namespace tessaly {
namespace {

TEST(ZoomCanvas, ShowsPictureStretched) {
  EditSurface skin(2, 1, 0);
  skin.PSet(1, 0, 0x0000FF);
  ZoomCanvas canvas(&skin);
  canvas.SetInnerSize(8, 4);
  canvas.Repaint();
  EXPECT_EQ(canvas.Point(3, 3), 0);
  EXPECT_EQ(canvas.Point(4, 0), 0x0000FF);
  EXPECT_EQ(canvas.Point(8, 0), kNoPixel);
}

}  // namespace
}  // namespace tessaly
