/*
 * Drives undo through the canvas mouse handlers, so the snapshot is taken by the press itself and
 * not by the test. Each test paints with the pencil, calls undo, then compares palette indices and
 * picture pixels with the values the skin was filled with. Together they show which presses
 * replace the single snapshot and which leave it alone.
 */
#include <gtest/gtest.h>

#include "canvas/canvas.h"
#include "canvas/view.h"
#include "document/undo.h"
#include "testing/scripted_host.h"
#include "testing/skin_fixture.h"
#include "testing/stand_in_tools.h"

namespace tessaly {
namespace {

struct UndoFixture : ::testing::Test {
  testing::StartedEditor s;
  testing::ScriptedHost host;
  void SetUp() override {
    testing::GreyPalette(s);
    // On a 16 x 16 skin this gives each pixel its own index from 0 to 255, so a pixel restored
    // from the wrong place shows up; (5, 5) holds 85.
    testing::PutSkin(s, 16, 16, [](int x, int y) { return (x * 16 + y) % 256; });
    testing::PlugPencil(s);
  }
  // The first point is the press and the rest are moves; the release comes at (0, 0) whatever the
  // points, and must not paint there.
  void Stroke(int colour_index, std::initializer_list<std::pair<double, double>> points) {
    s.CurrentRed = s.CurrentGreen = s.CurrentBlue = colour_index;
    auto it = points.begin();
    Picture7_MouseDown(s, host, kLeftButton, 0, it->first, it->second);
    for (++it; it != points.end(); ++it) Picture7_MouseMove(s, host, kLeftButton, 0, it->first, it->second);
    Picture7_MouseUp(s, host, kLeftButton, 0, 0, 0);
  }
  RgbColor Shown(int x, int y) { return s.Picture7.Point(x, y); }
};

TEST_F(UndoFixture, UndoRestoresIndicesPictureAndCanvasOfTheLastStroke) {
  const auto indices = s.SkinIndex;
  EditSurface picture;
  picture.CopyPictureFrom(s.picture1);
  Stroke(200, {{5, 5}, {6, 5}, {7, 6}});
  ASSERT_EQ(*s.IndexAt(6, 5), 200);
  ASSERT_EQ(Shown(7, 6), MakeRgb(200, 200, 200));
  // A wireframe shown over the canvas is not redrawn: the canvas shows the restored picture only.
  s.WireVisible = Wire::Shown;
  s.Picture7.Line(0, 0, 15, 15, 15);
  Undo_Click(s, host);
  EXPECT_EQ(s.SkinIndex, indices);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      ASSERT_EQ(s.picture1.Pixel(x, y), picture.Pixel(x, y));
      ASSERT_EQ(Shown(x, y), picture.Pixel(x, y));
    }
}

TEST_F(UndoFixture, OnlyTheLastStrokeIsUndoneEvenWhenUndoIsRepeated) {
  Stroke(100, {{5, 5}});
  Stroke(200, {{8, 8}});
  Undo_Click(s, host);
  // The second undo copies back the same snapshot, taken at the press of the second stroke, so the
  // first stroke's 100 survives and (8, 8) returns to 136.
  Undo_Click(s, host);
  EXPECT_EQ(*s.IndexAt(5, 5), 100);  // stroke A stays
  EXPECT_EQ(*s.IndexAt(8, 8), (8 * 16 + 8) % 256);
  EXPECT_EQ(s.picture1.Pixel(5, 5), MakeRgb(100, 100, 100));
}

TEST_F(UndoFixture, PanningTakesNoSnapshot) {
  Stroke(200, {{5, 5}});
  Picture7_MouseDown(s, host, kLeftButton, kShiftKey, 3, 3);
  Picture7_MouseMove(s, host, kLeftButton, kShiftKey, 6, 4);
  // Had the Shift press taken a snapshot, it would already hold 200 at (5, 5) and undo would leave
  // the stroke in place.
  Undo_Click(s, host);
  EXPECT_EQ(*s.IndexAt(5, 5), (5 * 16 + 5) % 256);
  EXPECT_EQ(s.picture1.Pixel(5, 5), MakeRgb(85, 85, 85));
}

TEST_F(UndoFixture, AnIgnoredEdgePressStillReplacesTheSnapshot) {
  Stroke(200, {{5, 5}});
  // 2 canvas units from the left edge: the edge guard stops the press after the snapshot.
  Stroke(50, {{2, 8}});
  EXPECT_EQ(*s.IndexAt(2, 8), (2 * 16 + 8) % 256);  // the pencil did not run on the press
  Undo_Click(s, host);
  EXPECT_EQ(*s.IndexAt(5, 5), 200);  // nothing to undo since that press
}

TEST(Undo, BeforeAnyPressAfterALoadChangesNothing) {
  testing::StartedEditor s;
  testing::ScriptedHost host;
  testing::GreyPalette(s);
  testing::PutSkin(s, 8, 8, [](int x, int) { return x + 1; });
  const auto indices = s.SkinIndex;
  Undo_Click(s, host);
  EXPECT_EQ(s.SkinIndex, indices);
  EXPECT_EQ(s.picture1.Pixel(3, 3), MakeRgb(4, 4, 4));
}

}  // namespace
}  // namespace tessaly
