// The zoom keys' commands: "Zoom In" (+) and "Zoom Out" (-) step as the zoom tool does and centre
// the canvas; "Zoom to Fit" (Ctrl+0) makes the whole skin fit the window.
#include <gtest/gtest.h>

#include "canvas/view.h"
#include "paint_fixture.h"

namespace tessaly {
namespace {

struct ZoomKeys : paint::Painting {};

TEST_F(ZoomKeys, InAndOutStepAndCentre) {
  host.Window = {24000, 18000};
  Load(40, 30);
  ZoomIn_Click(s, host);
  EXPECT_EQ(s.ZoomFactor, 2);
  EXPECT_EQ(s.Picture7.Width(), 80);
  EXPECT_DOUBLE_EQ(s.Picture7.Left, 12000 - 80 * 15 / 2.0);
  ZoomOut_Click(s, host);
  EXPECT_EQ(s.ZoomFactor, 1);
  EXPECT_EQ(s.Picture7.Width(), 40);
  ZoomOut_Click(s, host);  // 20 x 15 would be too small for a press: refused, as the zoom tool's
  EXPECT_EQ(s.ZoomFactor, 1);
}

TEST_F(ZoomKeys, FitShowsTheWholeSkinAsLargeAsTheWindowAllows) {
  struct Case {
    int w, h;
    double zoom;
  } cases[] = {{40, 30, 40}, {296, 182, 5}, {1024, 1024, 1}, {4096, 4096, 0.25}, {1000, 10, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    host.Window = {24000, 18000};  // 1600 x 1200 pixels
    Load(c.w, c.h);
    ZoomFit_Click(s, host);
    EXPECT_EQ(s.ZoomFactor, c.zoom);
    EXPECT_EQ(s.Picture7.Width(), static_cast<int>(c.w * c.zoom));
    EXPECT_EQ(s.Picture7.Height(), static_cast<int>(c.h * c.zoom));
    EXPECT_LE(s.Picture7.Width(), 1600);
    EXPECT_LE(s.Picture7.Height(), 1200);
    EXPECT_DOUBLE_EQ(s.Picture7.Left, 12000 - s.Picture7.Width() * 15 / 2.0);
    EXPECT_DOUBLE_EQ(s.ZoomX, c.zoom);
    // A press still lands on the skin pixel under it.
    EXPECT_EQ(SkinColumn(s, (c.w / 2 + 0.5) * c.zoom), c.w / 2);
  }
}

TEST_F(ZoomKeys, NothingBeforeASkin) {
  ZoomFit_Click(s, host);
  ZoomIn_Click(s, host);
  EXPECT_EQ(s.ZoomFactor, 1);
}

}  // namespace
}  // namespace tessaly
