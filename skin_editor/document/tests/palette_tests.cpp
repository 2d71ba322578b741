/*
 * Exercises the palette display: where the cursor places each entry's square, what drawing a
 * square and storing an entry change, and how a click hides and shows the panel. Drawing is
 * checked by reading Picture2 back, storing by reading SkinPalette, and the toggle by what the
 * scripted host recorded.
 */
#include <gtest/gtest.h>

#include "document/palette_display.h"
#include "testing/scripted_host.h"
#include "testing/skin_fixture.h"

namespace tessaly {
namespace {

TEST(PaletteCells, SixteenSquaresPerRowAtAnElevenPixelPitch) {
  PaletteCellCursor cell;
  std::vector<std::pair<int, int>> at;
  for (int n = 0; n < 258; ++n) {
    // The position is read before Advance, so at[n] is the square of entry n: column n % 16 and
    // row n / 16, each times 11. Entry 257 gives (11, 176), one row past a 16 x 16 block.
    at.push_back({cell.X, cell.Y});
    cell.Advance();
  }
  EXPECT_EQ(at[0], (std::pair{0, 0}));
  EXPECT_EQ(at[15], (std::pair{165, 0}));
  EXPECT_EQ(at[16], (std::pair{0, 11}));
  EXPECT_EQ(at[17], (std::pair{11, 11}));
  EXPECT_EQ(at[255], (std::pair{165, 165}));
  EXPECT_EQ(at[256], (std::pair{0, 176}));
  EXPECT_EQ(at[257], (std::pair{11, 176}));
}

TEST(PaletteCells, DrawFillsTheSquareAndStoreRecordsTheEntry) {
  testing::StartedEditor s;
  const RgbColor back = s.Picture2.Pixel(0, 0);
  Draw_Palette_Cell(s, 11, 11, 300, 5, 6);  // components above 255 are drawn as 255
  EXPECT_EQ(s.Picture2.Pixel(11, 11), MakeRgb(255, 5, 6));
  // A square covers 11 pixels each way: the one at 11 ends at 21, so pixels 10 and 22 keep the
  // background.
  EXPECT_EQ(s.Picture2.Pixel(21, 21), MakeRgb(255, 5, 6));
  EXPECT_EQ(s.Picture2.Pixel(22, 11), back);
  EXPECT_EQ(s.Picture2.Pixel(10, 11), back);
  Draw_Palette_Cell(s, 0, 176, 1, 2, 3);  // the 17th row is still on the display
  EXPECT_EQ(s.Picture2.Pixel(5, 186), MakeRgb(1, 2, 3));

  Store_Palette_Entry(s, 17, 11, 11, 300, 5, 6);
  const PaletteEntry& e = static_cast<const PaletteTable&>(s.SkinPalette)[17];
  EXPECT_EQ(e.R, 300);  // stored as read
  EXPECT_EQ(e.Index, 17);
  EXPECT_EQ(e.CellX, 11);
  EXPECT_EQ(e.CellY, 11);
  // Beyond the table (entries 0..900): ignored, nothing of the table is written or counted as changed.
  const std::uint64_t generation = s.SkinPalette.Generation();
  const PaletteEntry last = static_cast<const PaletteTable&>(s.SkinPalette)[900];
  Store_Palette_Entry(s, 901, 0, 0, 1, 1, 1);
  Store_Palette_Entry(s, -1, 0, 0, 1, 1, 1);
  EXPECT_EQ(s.SkinPalette.Generation(), generation);
  EXPECT_EQ(static_cast<const PaletteTable&>(s.SkinPalette)[900].R, last.R);
}

TEST(PaletteToggle, HidesAndShowsThePanelWithItsCheckMark) {
  testing::StartedEditor s;
  testing::ScriptedHost host;
  // The panel starts out shown, so the first click hides it.
  PALE_Click(s, host);
  EXPECT_FALSE(host.PanelVisible[Panel::Palette]);
  EXPECT_FALSE(host.MenuChecked[MenuMark::Palette]);
  PALE_Click(s, host);
  EXPECT_TRUE(host.PanelVisible[Panel::Palette]);
  EXPECT_TRUE(host.MenuChecked[MenuMark::Palette]);
}

}  // namespace
}  // namespace tessaly
