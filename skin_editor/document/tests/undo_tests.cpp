/*
 * Drives edits through the editor's mouse handlers and commands, then checks that Undo_Click and
 * Redo_Click move the document between exact earlier and later states. Take copies the document
 * out of the EditorState, and the tests compare such copies taken around each change. The state's
 * History holds the steps; PutSkin acts as a load and empties it, so a test's setup is never
 * itself undone. The canvas, Picture7, is not part of a copy and is read separately through Shown.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/commands.h"
#include "canvas/canvas.h"
#include "canvas/view.h"
#include "document/undo.h"
#include "effects/colour_mask.h"
#include "app/palette_commands.h"
#include "testing/fixture_files.h"
#include "testing/scripted_host.h"
#include "testing/skin_fixture.h"
#include "testing/stand_in_tools.h"

namespace tessaly {
namespace {

// Everything a step may change, as bytes to compare: the indices, picture1, the palette entries
// and the palette display.
struct Document {
  std::vector<std::int16_t> Indices;
  std::vector<RgbColor> Picture;
  // Six values per entry, in the order R, G, B, Index, CellX, CellY, so a step that restores the
  // colours but not the cell positions still compares unequal.
  std::vector<std::int32_t> Palette;
  std::vector<RgbColor> Display;
  // Compares member by member; vectors of different lengths are unequal, so a changed picture size
  // shows up as well.
  bool operator==(const Document&) const = default;
};

// Copies everything by value, so later edits to the state leave the snapshot alone. Pixels are
// stored row after row: (x, y) of picture1 is at y * Width + x.
Document Take(const EditorState& s) {
  Document d;
  d.Indices = s.SkinIndex;
  for (int y = 0; y < s.picture1.Height(); ++y)
    for (int x = 0; x < s.picture1.Width(); ++x) d.Picture.push_back(s.picture1.Pixel(x, y));
  const PaletteTable& palette = s.SkinPalette;
  for (std::size_t n = 0; n < PaletteTable::kSize; ++n) {
    const PaletteEntry& e = palette[n];
    d.Palette.insert(d.Palette.end(), {e.R, e.G, e.B, e.Index, e.CellX, e.CellY});
  }
  for (int y = 0; y < s.Picture2.Height(); ++y)
    for (int x = 0; x < s.Picture2.Width(); ++x) d.Display.push_back(s.Picture2.Pixel(x, y));
  return d;
}

// Starts each test with a 16 x 16 skin in which x * 16 + y runs from 0 to 255 without wrapping.
// Each cell therefore has an index of its own, and a restore to the wrong cell cannot pass
// unnoticed.
struct UndoFixture : ::testing::Test {
  testing::StartedEditor s;
  testing::ScriptedHost host;
  void SetUp() override {
    testing::GreyPalette(s);
    testing::PutSkin(s, 16, 16, [](int x, int y) { return (x * 16 + y) % 256; });
    testing::PlugPencil(s);
  }
  // Presses at the first point, moves through the others and releases at (0, 0), wherever the last
  // point was. The list must hold at least one point, as the first is read without a check. Equal
  // red, green and blue select the grey entry of that number: colour_index 200 is expected to
  // write index 200 and show (200, 200, 200).
  void Stroke(int colour_index, std::initializer_list<std::pair<double, double>> points) {
    s.CurrentRed = s.CurrentGreen = s.CurrentBlue = colour_index;
    auto it = points.begin();
    Picture7_MouseDown(s, host, kLeftButton, 0, it->first, it->second);
    for (++it; it != points.end(); ++it) Picture7_MouseMove(s, host, kLeftButton, 0, it->first, it->second);
    Picture7_MouseUp(s, host, kLeftButton, 0, 0, 0);
  }
  // Takes canvas coordinates. The tests pass skin coordinates unchanged, which works because one
  // canvas unit is one skin pixel here.
  RgbColor Shown(int x, int y) { return s.Picture7.Point(x, y); }
};

TEST_F(UndoFixture, UndoRestoresIndicesPictureAndCanvasOfTheLastStroke) {
  const auto indices = s.SkinIndex;
  EditSurface picture;
  // A separate copy is needed because the stroke and Undo both change picture1 in place.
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

TEST_F(UndoFixture, EachUndoGoesOneStrokeFurtherBackAndRedoComesForwardAgain) {
  const Document start = Take(s);
  Stroke(100, {{5, 5}});
  const Document after_a = Take(s);
  Stroke(200, {{8, 8}, {9, 8}});
  const Document after_b = Take(s);
  Undo_Click(s, host);
  EXPECT_TRUE(Take(s) == after_a) << "the first Undo takes back stroke B only";
  // Cell (5, 5) held 5 * 16 + 5 = 85 at the start, so 100 shows that stroke A is still there.
  EXPECT_EQ(*s.IndexAt(5, 5), 100);
  Undo_Click(s, host);
  EXPECT_TRUE(Take(s) == start) << "the second Undo takes back stroke A";
  Undo_Click(s, host);
  EXPECT_TRUE(Take(s) == start) << "nothing is left to undo";
  Redo_Click(s, host);
  EXPECT_TRUE(Take(s) == after_a);
  EXPECT_EQ(Shown(5, 5), MakeRgb(100, 100, 100)) << "the canvas shows what Redo put back";
  Redo_Click(s, host);
  EXPECT_TRUE(Take(s) == after_b);
  Redo_Click(s, host);
  EXPECT_TRUE(Take(s) == after_b) << "nothing is left to redo";
}

TEST_F(UndoFixture, ANewChangeEmptiesRedo) {
  Stroke(100, {{5, 5}});
  Stroke(200, {{8, 8}});
  Undo_Click(s, host);
  // The history now holds the first stroke and this one. The undone stroke at (8, 8) was dropped
  // when this step was recorded, so that cell keeps its loaded index, 8 * 16 + 8 = 136.
  Stroke(50, {{10, 10}});
  const Document now = Take(s);
  Redo_Click(s, host);
  EXPECT_TRUE(Take(s) == now);
  EXPECT_EQ(*s.IndexAt(8, 8), (8 * 16 + 8) % 256) << "the undone stroke does not come back";
  EXPECT_EQ(s.History.RedoSteps(), 0u);
}

TEST_F(UndoFixture, PanningIsNoStep) {
  Stroke(200, {{5, 5}});
  // With Shift held the drag pans. Had it been recorded as a step, the Undo below would take back
  // the pan and leave 200 at (5, 5) instead of the loaded 85. No release is sent, so Undo runs
  // while the press is still open.
  Picture7_MouseDown(s, host, kLeftButton, kShiftKey, 3, 3);
  Picture7_MouseMove(s, host, kLeftButton, kShiftKey, 6, 4);
  Undo_Click(s, host);
  EXPECT_EQ(*s.IndexAt(5, 5), (5 * 16 + 5) % 256);
  EXPECT_EQ(s.picture1.Pixel(5, 5), MakeRgb(85, 85, 85));
}

// A press that changes nothing (stopped by the edge guard, a zoom click) is no step: Undo after it
// takes back the change before it instead of doing nothing.
TEST_F(UndoFixture, APressThatChangesNothingIsNoStep) {
  Stroke(200, {{5, 5}});
  // 2 canvas units from the left edge: the edge guard stops the press before the pencil runs.
  Stroke(50, {{2, 8}});
  EXPECT_EQ(*s.IndexAt(2, 8), (2 * 16 + 8) % 256);
  EXPECT_EQ(s.History.UndoSteps(), 1u);
  Undo_Click(s, host);
  EXPECT_EQ(*s.IndexAt(5, 5), (5 * 16 + 5) % 256);
}

TEST(Undo, BeforeAnyChangeAfterALoadChangesNothing) {
  testing::StartedEditor s;
  testing::ScriptedHost host;
  testing::GreyPalette(s);
  // Column 3 holds index 4, which the grey palette shows as (4, 4, 4).
  testing::PutSkin(s, 8, 8, [](int x, int) { return x + 1; });
  const auto indices = s.SkinIndex;
  Undo_Click(s, host);
  Redo_Click(s, host);
  EXPECT_EQ(s.SkinIndex, indices);
  EXPECT_EQ(s.picture1.Pixel(3, 3), MakeRgb(4, 4, 4));
}

TEST_F(UndoFixture, ALoadEmptiesTheHistoryAndCountsAsSaved) {
  Stroke(100, {{5, 5}});
  EXPECT_TRUE(Has_Unsaved_Changes(s));
  testing::PutSkin(s, 16, 16, [](int, int) { return 7; });
  EXPECT_FALSE(Has_Unsaved_Changes(s));
  EXPECT_EQ(s.History.UndoSteps(), 0u);
  EXPECT_EQ(s.History.Bytes(), 0u);
  const auto indices = s.SkinIndex;
  Undo_Click(s, host);
  EXPECT_EQ(s.SkinIndex, indices) << "a step of the skin before the load is not applied to this one";
}

TEST_F(UndoFixture, UnsavedChangesFollowUndoRedoAndTheSave) {
  EXPECT_FALSE(Has_Unsaved_Changes(s));
  Stroke(100, {{5, 5}});
  EXPECT_TRUE(Has_Unsaved_Changes(s));
  Undo_Click(s, host);
  EXPECT_FALSE(Has_Unsaved_Changes(s)) << "back where the load left it";
  Redo_Click(s, host);
  EXPECT_TRUE(Has_Unsaved_Changes(s));
  // Moves the saved point from the loaded state to the one with the stroke. From here on the
  // meaning of Undo and Redo is reversed: Undo leaves the saved state and Redo returns to it.
  Mark_Saved(s);
  EXPECT_FALSE(Has_Unsaved_Changes(s));
  Undo_Click(s, host);
  EXPECT_TRUE(Has_Unsaved_Changes(s)) << "the saved file has the stroke";
  Redo_Click(s, host);
  EXPECT_FALSE(Has_Unsaved_Changes(s));
  Stroke(5, {{3, 9}});
  Stroke(5, {{3, 9}});  // the same again changes nothing: no step, still unsaved once
  EXPECT_TRUE(Has_Unsaved_Changes(s));
}

// The first Undo right after each kind of change gives back the document as it was just before
// the change, byte for byte: the single level's result when the last press came right before.
TEST(Undo, TheFirstUndoAfterEachKindOfChangeGivesBackTheDocumentBeforeIt) {
  fixtures::TempDir dir;
  const auto act = dir.path() / "warm.ACT";
  {
    auto colours = fixtures::RampPalette(3);
    fixtures::WriteBytes(act, fixtures::PaletteBytes(colours));
  }
  struct Case {
    const char* what;
    std::function<void(testing::StartedEditor&, testing::ScriptedHost&)> change;
  };
  // Drags in a straight line with a stop at the midpoint: from (5.5, 5.5) to (20.5, 9.5) the first
  // move goes to (13, 7.5). The release repeats the end point.
  auto press = [](EditorState& s, Host& h, double x1, double y1, double x2, double y2) {
    Picture7_MouseDown(s, h, kLeftButton, 0, x1, y1);
    Picture7_MouseMove(s, h, kLeftButton, 0, (x1 + x2) / 2, (y1 + y2) / 2);
    Picture7_MouseMove(s, h, kLeftButton, 0, x2, y2);
    Picture7_MouseUp(s, h, kLeftButton, 0, x2, y2);
  };
  // The name must be one that FindCommand knows, since its result is used without a check. For the
  // tools this only selects; the press that follows makes the change. Lightt changes the image at
  // once and needs no press.
  auto run = [](EditorState& s, Host& h, const char* item) { FindCommand(item)->Run(s, h); };
  const Case cases[] = {
      {"pencil stroke", [&](auto& s, auto& h) { run(s, h, "pEdit"); press(s, h, 5.5, 5.5, 20.5, 9.5); }},
      {"paint brush stroke", [&](auto& s, auto& h) { run(s, h, "SSCommand30"); press(s, h, 6.5, 6.5, 12.5, 20.5); }},
      {"airbrush stroke", [&](auto& s, auto& h) { run(s, h, "AirBrush"); press(s, h, 6.5, 6.5, 12.5, 20.5); }},
      {"blur brush stroke", [&](auto& s, auto& h) { run(s, h, "SSCommand16"); press(s, h, 6.5, 6.5, 12.5, 20.5); }},
      {"filled rectangle", [&](auto& s, auto& h) { run(s, h, "mFrect"); press(s, h, 4.5, 4.5, 25.5, 18.5); }},
      {"gradient rectangle", [&](auto& s, auto& h) { run(s, h, "Grf"); press(s, h, 4.5, 4.5, 25.5, 18.5); }},
      {"area blur", [&](auto& s, auto& h) { run(s, h, "Blur"); press(s, h, 4.5, 4.5, 25.5, 18.5); }},
      {"area diffuse", [&](auto& s, auto& h) { run(s, h, "Diffuse"); press(s, h, 4.5, 4.5, 25.5, 18.5); }},
      {"Lighten Image", [&](auto& s, auto& h) { run(s, h, "Lightt"); }},
      {"mask apply",
       [&](auto& s, auto& h) {
         // The mask is taken while grey 40 is current, a colour the skin below gives to cells such
         // as (0, 0). The colour then changes before the apply, so that there is something
         // different to write.
         s.CurrentColor = MakeRgb(40, 40, 40);
         GetMask(s, h);
         s.CurrentColor = MakeRgb(200, 10, 10);
         SSCommand6_Click(s, h);
       }},
      {"palette import",
       [&](auto& s, auto& h) {
         // The answer has to be queued before the click, because the import asks the host for its
         // file while it runs.
         h.FileAnswers.push_back(act.string());
         ACT_Click(s, h);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::StartedEditor s;
    testing::ScriptedHost h;
    testing::GreyPalette(s);
    testing::PutSkin(s, 32, 24, [](int x, int y) { return (x * 7 + y * 3) % 64 == 0 ? 40 : (x + 2 * y) % 256; });
    s.ViewScaleWidth = 32;  // as a load records the image's size (Lighten Image reads it)
    s.ViewScaleHeight = 24;
    // An earlier stroke, so that the Undo must stop at the change and not go further.
    run(s, h, "pEdit");
    s.CurrentRed = s.CurrentGreen = s.CurrentBlue = 90;
    press(s, h, 3.5, 20.5, 9.5, 20.5);
    // A different colour from the earlier stroke's 90, set before the snapshot is taken.
    s.CurrentRed = s.CurrentGreen = s.CurrentBlue = 230;
    const Document before = Take(s);
    c.change(s, h);
    const Document after = Take(s);
    // Guards the checks below: a change without effect records no step, so Undo would take back
    // the earlier stroke instead and the failure would point at the wrong cause.
    ASSERT_FALSE(after == before) << "the change changed nothing";
    Undo_Click(s, h);
    EXPECT_TRUE(Take(s) == before);
    Redo_Click(s, h);
    EXPECT_TRUE(Take(s) == after);
  }
}

// Fifty random strokes, rectangles, effects and palette imports, then fifty Undos give the
// document as opened, and fifty Redos the document as the changes left it.
TEST(Undo, FiftyRandomChangesGoBackToTheOpenedSkinAndForwardAgain) {
  fixtures::TempDir dir;
  // The fixed seed repeats the same sequence on each run of one build, so a failing change number
  // can be reproduced.
  std::mt19937 rng(20240519);
  // Both ends are included, hence kTools - 1 where a tool is picked.
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  testing::StartedEditor s;
  testing::ScriptedHost h;
  testing::GreyPalette(s);
  testing::PutSkin(s, 96, 80, [](int x, int y) { return (x * 5 + y * 11) % 256; });
  const Document opened = Take(s);
  const char* tools[] = {"pEdit", "mRect",   "mFrect", "Grf",      "Blur",        "Sharpen", "Emboss",
                         "Tint",  "Diffuse", "tnnt",   "AirBrush", "SSCommand30", "SSCommand16"};
  constexpr int kTools = static_cast<int>(std::size(tools));
  int kept = 0;
  for (int i = 0; i < 50; ++i) {
    const Document before = Take(s);
    const std::size_t steps = s.History.UndoSteps();
    // About one change in ten is a palette import; the others are drags with a random tool and
    // colour.
    if (pick(0, 9) == 0) {
      const auto act = dir.path() / ("p" + std::to_string(i) + ".ACT");
      // The ramp depends on i, so that a later import brings in other colours than an earlier one.
      fixtures::WriteBytes(act, fixtures::PaletteBytes(fixtures::RampPalette(i + 1)));
      h.FileAnswers.push_back(act.string());
      ACT_Click(s, h);
    } else {
      FindCommand(tools[pick(0, kTools - 1)])->Run(s, h);
      s.CurrentRed = pick(0, 255);
      s.CurrentGreen = pick(0, 255);
      s.CurrentBlue = pick(0, 255);
      // Presses land between 4.5 and 91.5 across and 4.5 and 75.5 down, away from the borders of
      // the 96 x 80 skin, where the edge guard would stop them. Moves and the release may go
      // anywhere on the skin.
      const double x1 = pick(4, 91) + 0.5, y1 = pick(4, 75) + 0.5;
      Picture7_MouseDown(s, h, kLeftButton, 0, x1, y1);
      for (int m = pick(1, 4); m > 0; --m) Picture7_MouseMove(s, h, kLeftButton, 0, pick(0, 95) + 0.5, pick(0, 79) + 0.5);
      Picture7_MouseUp(s, h, kLeftButton, 0, pick(0, 95) + 0.5, pick(0, 79) + 0.5);
    }
    // Some random drags alter nothing, for example when the result equals what was there. They are
    // left out of kept, so a step wrongly recorded for one of them would make the Undos below stop
    // short of the opened skin.
    if (!(Take(s) == before)) {
      ++kept;
      ASSERT_EQ(s.History.UndoSteps(), steps + 1) << "change " << i << " is one step";
    }
  }
  // Keeps the test meaningful: with few effective changes the long walk back and forth would prove
  // little.
  ASSERT_GT(kept, 40);
  const Document changed = Take(s);
  for (int i = 0; i < kept; ++i) Undo_Click(s, h);
  EXPECT_TRUE(Take(s) == opened);
  for (int i = 0; i < kept; ++i) Redo_Click(s, h);
  EXPECT_TRUE(Take(s) == changed);
}

}  // namespace
}  // namespace tessaly
