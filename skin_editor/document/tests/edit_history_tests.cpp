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
  testing::PutSkin(s, 256, 256, [](int x, int y) { return (x + y) % 7; });  // no flat tile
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

// The skin's indices and picture1 words, to compare whole states.
struct Snapshot {
  std::vector<std::int16_t> Indices;
  std::vector<std::uint32_t> Pixels;
  bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const EditorState& s) {
  Snapshot shot{s.SkinIndex, {}};
  for (int y = 0; y < s.picture1.Height(); ++y)
    for (int x = 0; x < s.picture1.Width(); ++x) shot.Pixels.push_back(s.picture1.Pixel(x, y));
  return shot;
}

// Writes the rectangle [x0, x1) x [y0, y1) as one step: one index and colour throughout (flat), or
// a pattern.
void PaintRect(EditorState& s, int x0, int y0, int x1, int y1, bool flat, int value) {
  HistoryStep step(s);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const int index = flat ? value : (value + x * 3 + y) % 256;
      Put_Skin_Pixel(s, x, y, MakeRgb(index, 255 - index, 7), index);
    }
}

// A tile whose cells all hold one index and one colour is kept as those two: before and after the
// step either may be flat or not, and Undo and Redo give back each state exactly, again and again.
TEST(EditHistory, FlatAndPatternedTilesGoBackAndForthExactly) {
  struct Case {
    const char* what;
    bool flat_before, flat_after;
    int x0, y0, x1, y1;  // the step's rectangle: whole tiles, or parts of them
  } cases[] = {
      {"flat to flat, whole tiles", true, true, 0, 0, 96, 64},
      {"flat to flat, parts of tiles", true, true, 5, 7, 90, 41},
      {"flat to patterned", true, false, 10, 3, 77, 70},
      {"patterned to flat", false, true, 0, 0, 128, 128},
      {"patterned to flat, parts of tiles", false, true, 17, 9, 70, 100},
      {"patterned to patterned", false, false, 3, 3, 60, 60},
  };
  for (const Case& c : cases) {
    testing::StartedEditor s;
    testing::ScriptedHost host;
    testing::PutSkin(s, 130, 130, [](int, int) { return 0; });
    PaintRect(s, 0, 0, 130, 130, c.flat_before, 40);
    const Snapshot before = Take(s);
    PaintRect(s, c.x0, c.y0, c.x1, c.y1, c.flat_after, 90);
    const Snapshot after = Take(s);
    ASSERT_NE(before, after) << c.what;
    for (int round = 0; round < 2; ++round) {
      Undo_Click(s, host);
      EXPECT_EQ(Take(s), before) << c.what << ", undo " << round + 1;
      Redo_Click(s, host);
      EXPECT_EQ(Take(s), after) << c.what << ", redo " << round + 1;
    }
    Undo_Click(s, host);
    Undo_Click(s, host);
    Redo_Click(s, host);
    EXPECT_EQ(Take(s), before) << c.what << ", redone the first step";
  }
}

TEST(EditHistory, AFlatAreaCostsItsTilesNotItsCells) {
  testing::StartedEditor s;
  testing::PutSkin(s, 1024, 1024, [](int, int) { return 3; });
  PaintRect(s, 0, 0, 1024, 1024, true, 3);  // picture1 one colour throughout, as a new skin's
  const std::size_t cells = std::size_t{1024} * 1024 * (sizeof(std::int16_t) + sizeof(std::uint32_t));
  PaintRect(s, 0, 0, 1024, 1024, true, 200);  // a fill of the whole skin
  EXPECT_LE(s.History.Bytes(), cells / 20) << "1,024 flat tiles, not 6 MB of cells";
  testing::ScriptedHost host;
  Undo_Click(s, host);
  EXPECT_EQ(*s.IndexAt(1023, 1023), 3);
  EXPECT_LE(s.History.Bytes(), cells / 20) << "what Redo puts back is flat too";
}

}  // namespace
}  // namespace tessaly
