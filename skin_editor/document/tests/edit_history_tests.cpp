#include <gtest/gtest.h>

#include "document/undo.h"
#include "testing/scripted_host.h"
#include "testing/skin_fixture.h"

namespace tessaly {
namespace {

// A stroke of `pixels` pixels along a row from (x, y), each its own colour, as one step.
void Stroke(EditorState& s, std::int64_t x, std::int64_t y, int pixels, int colour) {
  HistoryStep step(s);
  for (int i = 0; i < pixels; ++i) Put_Skin_Pixel(s, x + i, y, MakeRgb(colour, 0, 0), colour);
}

std::size_t HistoryOfFiftyStrokes(int side) {
  testing::StartedEditor s;
  testing::PutSkin(s, side, side, [](int x, int y) { return (x + y) % 256; });
  for (int i = 0; i < 50; ++i) Stroke(s, (i * 37) % (side - 20), (i * 53) % side, 20, i + 1);
  EXPECT_EQ(s.History.UndoSteps(), 50u);
  return s.History.Bytes();
}

TEST(EditHistory, MemoryFollowsTheChangedAreaNotTheSkin) {
  const std::size_t small = HistoryOfFiftyStrokes(1024);
  const std::size_t large = HistoryOfFiftyStrokes(4096);
  EXPECT_LE(small, std::size_t{2} << 20) << "50 strokes of 20 pixels keep at most 2 MB";
  EXPECT_LE(large, small * 11 / 10) << "a skin 16 times larger costs the same history";
  // One pixel more per stroke changes at most the tiles it reaches, never the skin's size.
  testing::StartedEditor s;
  testing::PutSkin(s, 4096, 4096, [](int, int) { return 0; });
  Stroke(s, 100, 100, 1, 9);
  EXPECT_LE(s.History.Bytes(), 16u * 1024u) << "a one-pixel step holds one tile";
}

TEST(EditHistory, TheBoundDropsTheOldestStepsFirst) {
  testing::StartedEditor s;
  testing::ScriptedHost host;
  testing::PutSkin(s, 256, 256, [](int, int) { return 0; });
  Stroke(s, 0, 0, 1, 1);
  const std::size_t one_step = s.History.Bytes();
  s.History.SetByteLimit(3 * one_step);
  // Five strokes in five different tiles: only the last three are kept.
  for (int i = 1; i < 5; ++i) Stroke(s, 48 * i, 48 * i, 1, i + 1);
  EXPECT_EQ(s.History.UndoSteps(), 3u);
  EXPECT_LE(s.History.Bytes(), 3 * one_step);
  for (int i = 0; i < 5; ++i) Undo_Click(s, host);
  EXPECT_EQ(*s.IndexAt(0, 0), 1) << "the dropped strokes stay";
  EXPECT_EQ(*s.IndexAt(48, 48), 2);
  EXPECT_EQ(*s.IndexAt(96, 96), 0) << "the kept ones are undone";
  EXPECT_EQ(*s.IndexAt(144, 144), 0);
  EXPECT_EQ(*s.IndexAt(192, 192), 0);
  EXPECT_TRUE(Has_Unsaved_Changes(s)) << "the load's state is out of reach";
}

TEST(EditHistory, AStepBiggerThanTheBoundIsNotKept) {
  testing::StartedEditor s;
  testing::PutSkin(s, 256, 256, [](int, int) { return 0; });
  s.History.SetByteLimit(8 * 1024);
  Stroke(s, 0, 0, 200, 3);  // seven tiles
  EXPECT_EQ(s.History.UndoSteps(), 0u);
  EXPECT_LE(s.History.Bytes(), 8u * 1024u);
}

TEST(EditHistory, AWriteOutsideAnyStepIsAStepOfItsOwn) {
  testing::StartedEditor s;
  testing::ScriptedHost host;
  testing::PutSkin(s, 64, 64, [](int, int) { return 4; });
  Put_Skin_Pixel(s, 3, 3, MakeRgb(1, 2, 3), 7);
  Put_Skin_Pixel(s, 40, 40, MakeRgb(1, 2, 3), 7);
  Stroke(s, 10, 10, 2, 8);
  EXPECT_EQ(s.History.UndoSteps(), 2u);
  Undo_Click(s, host);
  Undo_Click(s, host);
  EXPECT_EQ(*s.IndexAt(3, 3), 4);
  EXPECT_EQ(*s.IndexAt(40, 40), 4);
  EXPECT_EQ(s.picture1.Pixel(3, 3), testing::StartedEditor{}.picture1.Pixel(0, 0));
}

}  // namespace
}  // namespace tessaly
