// Editing a palette entry with a double click on its cell: the colour dialog's colour becomes the
// entry's, the skin's pixels of that index show it, and one Undo gives both back.
#include <gtest/gtest.h>

#include "canvas/tool_commands.h"
#include "document/undo.h"
#include "paint_fixture.h"

namespace tessaly {
namespace {

// The tests queue a colour dialog answer on the host, double-click in the palette picture, and
// compare the palette entry, the stored indices and the undo count with what was read beforehand.
struct PaletteEdit : paint::Painting {};

TEST_F(PaletteEdit, ADoubleClickedEntryRecoloursItsPixelsAsOneStep) {
  // Columns 0, 4, 8 and so on hold index 30 and the rest 31, so pixel (1, 0) supplies the colour
  // that must survive.
  Load(20, 10, [](int x, int) { return x % 4 == 0 ? 30 : 31; });
  const auto index = s.SkinIndex;
  // A copy, not a reference: the edit overwrites the entry, and its old colour is needed again
  // after the undo.
  const PaletteEntry e = static_cast<const PaletteTable&>(s.SkinPalette)[30];
  const RgbColor other = s.picture1.Pixel(1, 0);
  const std::size_t steps = s.History.UndoSteps();
  host.ColorAnswers = {MakeRgb(1, 2, 3)};
  Picture2_DblClick(s, host, e.CellX + 5.5, e.CellY + 3.5);
  EXPECT_EQ(host.ColorDialogs, 1);
  const PaletteEntry& now = static_cast<const PaletteTable&>(s.SkinPalette)[30];
  EXPECT_EQ(EntryColour(now.R, now.G, now.B), MakeRgb(1, 2, 3));
  EXPECT_EQ(s.Picture2.Point(e.CellX + 5, e.CellY + 5), MakeRgb(1, 2, 3)) << "the cell is drawn again";
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x)
      EXPECT_EQ(s.picture1.Pixel(x, y), x % 4 == 0 ? MakeRgb(1, 2, 3) : other) << x << "," << y;
  EXPECT_EQ(s.SkinIndex, index) << "the indices stay";
  EXPECT_TRUE(paint::ScreenIsFile(s));
  EXPECT_EQ(s.History.UndoSteps(), steps + 1);
  Undo_Click(s, host);
  const PaletteEntry& back = static_cast<const PaletteTable&>(s.SkinPalette)[30];
  EXPECT_EQ(EntryColour(back.R, back.G, back.B), EntryColour(e.R, e.G, e.B));
  EXPECT_EQ(s.picture1.Pixel(0, 0), EntryColour(e.R, e.G, e.B));
  EXPECT_TRUE(paint::ScreenIsFile(s));
}

TEST_F(PaletteEdit, NoCellOrNoChoiceChangesNothing) {
  Load(20, 10);
  const std::size_t steps = s.History.UndoSteps();
  // No answer is queued yet, so the dialog must not open at all here.
  Picture2_DblClick(s, host, 500, 500);  // below the cells
  EXPECT_EQ(host.ColorDialogs, 0);
  // An empty answer is a cancelled dialog: it still counts as opened, but adds no history step and
  // leaves the document unmodified.
  host.ColorAnswers = {std::nullopt};
  const PaletteEntry& e = static_cast<const PaletteTable&>(s.SkinPalette)[7];
  Picture2_DblClick(s, host, e.CellX + 1, e.CellY + 1);
  EXPECT_EQ(host.ColorDialogs, 1);
  EXPECT_EQ(s.History.UndoSteps(), steps);
  EXPECT_FALSE(Has_Unsaved_Changes(s));
}

}  // namespace
}  // namespace tessaly
