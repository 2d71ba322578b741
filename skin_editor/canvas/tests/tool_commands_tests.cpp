// The tool palette's own commands, the panel toggles, "&Background Color" and the colour pick on
// the palette display. (The caption/tool/brush-options table is driven through the real window's
// items in ui/tests/window_panels_tests.cpp.)
#include <gtest/gtest.h>

#include "app/commands.h"
#include "canvas/tool_commands.h"
#include "app/palette_commands.h"
#include "testing/fixture_files.h"
#include "testing/skin_fixture.h"

namespace tessaly {
namespace {

void RunItem(EditorState& s, Host& h, std::string_view item) {
  const CommandRow* row = FindCommand(item);
  ASSERT_NE(row, nullptr) << item;
  row->Run(s, h);
}

// The palette marker as the palette display shows it: the cell's 11 x 11 border drawn inverted,
// the previous marker's border inverted back first.
void MarkCell(EditorState& s, Host&) {
  const PaletteTable& palette = s.SkinPalette;
  for (int n = 0; n < 256; ++n) {
    const PaletteEntry& e = palette[static_cast<std::size_t>(n)];
    if (e.Index != s.CurrentIndex) continue;
    s.Picture2.Mode = DrawMode::Invert;
    if (s.CellMarked) s.Picture2.Box(s.MarkedCellX, s.MarkedCellY, s.MarkedCellX + 10, s.MarkedCellY + 10, 0xFFFFFF);
    s.CellMarked = true;
    s.MarkedCellX = e.CellX;
    s.MarkedCellY = e.CellY;
    s.Picture2.Box(e.CellX, e.CellY, e.CellX + 10, e.CellY + 10, 0xFFFFFF);
    s.Picture2.Mode = DrawMode::Copy;
    return;
  }
}

// An editor started with a palette whose 256 entries all differ, and the marker plugged in.
struct PaletteEditor {
  fixtures::TempDir dir;
  std::unique_ptr<fixtures::Editor> e;
  PaletteEditor() {
    fixtures::WriteBytes(dir / "Quake2.PAL", fixtures::PaletteBytes(fixtures::RampPalette()));
    e = std::make_unique<fixtures::Editor>(dir.path());
    e->state.Tools.MarkPaletteCell = MarkCell;
  }
  EditorState& s() { return e->state; }
  testing::ScriptedHost& h() { return e->host; }
  const PaletteEntry& entry(int n) { return static_cast<const PaletteTable&>(s().SkinPalette)[n]; }
  RgbColor colour(int n) { return fixtures::ColourOf(fixtures::RampPalette()[n]); }
  // A press and release at (x, y) inside cell n.
  void click(int n, int button, int dx = 5, int dy = 5) {
    Picture2_MouseDown(s(), h(), button, 0, entry(n).CellX + dx, entry(n).CellY + dy);
    Picture2_MouseUp(s(), h(), button, 0, entry(n).CellX + dx, entry(n).CellY + dy);
  }
  // Pixels of the palette display that differ from the cell drawn there.
  int inverted() {
    int count = 0;
    for (int n = 0; n < 256; ++n)
      for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 11; ++x) count += s().Picture2.Pixel(entry(n).CellX + x, entry(n).CellY + y) != colour(n);
    return count;
  }
};

TEST(PalettePick, LeftClickMakesTheCellsColourCurrentAndLeavesTheMask) {
  PaletteEditor p;
  p.click(77, kLeftButton);
  EXPECT_EQ(p.s().CurrentColor, p.colour(77));
  EXPECT_EQ(p.s().CurrentIndex, 77);
  EXPECT_EQ(p.h().ControlColor[Picture::Swatch], p.colour(77));
  EXPECT_EQ(p.h().ControlText[Field::Red], "77");
  EXPECT_EQ(p.h().ControlText[Field::Green], "178");
  EXPECT_EQ(p.h().ControlText[Field::Blue], std::to_string(3 * 77 % 256));
  EXPECT_EQ(p.s().MarkedCellX, p.entry(77).CellX);
  EXPECT_FALSE(p.s().MaskOn);
  EXPECT_FALSE(p.s().MaskColor.has_value());
  EXPECT_EQ(p.h().ControlText.count(Field::MaskLabel), 0u);
  EXPECT_FALSE(p.h().PanelVisible[Panel::MaskIndicator]);
}

TEST(PalettePick, RightClicksSwitchTheProtectedColourOnThenOffWhicheverCell) {
  PaletteEditor p;
  Picture2_MouseDown(p.s(), p.h(), kRightButton, 0, p.entry(10).CellX + 3, p.entry(10).CellY + 3);
  // The indicator shows while the button is held.
  EXPECT_TRUE(p.h().PanelVisible[Panel::MaskIndicator]);
  EXPECT_EQ(p.h().ControlText[Field::MaskLabel], "Mask On");
  EXPECT_EQ(p.h().ControlText[Field::MaskState], "On");
  EXPECT_EQ(p.h().ControlColor[Picture::MaskSwatch], p.colour(10));
  EXPECT_TRUE(p.s().MaskOn);
  EXPECT_EQ(p.s().MaskColor, p.colour(10));
  Picture2_MouseUp(p.s(), p.h(), kRightButton, 0, 0, 0);
  EXPECT_FALSE(p.h().PanelVisible[Panel::MaskIndicator]);

  // A left click changes the current colour, not the protected one.
  p.click(20, kLeftButton);
  EXPECT_EQ(p.s().MaskColor, p.colour(10));

  p.click(30, kRightButton);
  EXPECT_EQ(p.s().CurrentColor, p.colour(30));
  EXPECT_FALSE(p.s().MaskOn);
  EXPECT_FALSE(p.s().MaskColor.has_value());
  EXPECT_EQ(p.h().ControlText[Field::MaskLabel], "Mask Off");
  EXPECT_EQ(p.h().ControlText[Field::MaskState], "Off");
}

TEST(PalettePick, APointThatShowsNoColourChangesNothing) {
  PaletteEditor p;
  p.click(40, kLeftButton);
  // An earlier match far from any colour leaves a best colour behind that a read of -1 would pick.
  p.s().MatchBestColor = p.colour(200);
  p.h() = testing::ScriptedHost{};
  for (const auto& [x, y] : {std::pair{-1.0, 5.0}, {5.0, -0.5}, {176.0, 5.0}, {5.0, 1000.0}}) {
    Picture2_MouseDown(p.s(), p.h(), kRightButton, 0, x, y);
    EXPECT_EQ(p.s().CurrentColor, p.colour(40)) << x << "," << y;
    EXPECT_EQ(p.s().CurrentIndex, 40);
    EXPECT_FALSE(p.s().MaskOn);
  }
  EXPECT_TRUE(p.h().ControlColor.empty());
  EXPECT_TRUE(p.h().ControlText.empty());
}

TEST(PalettePick, ClickingTheMarkedCellsOwnOutlinePicksTheCellNotTheInvertedBorder) {
  PaletteEditor p;
  p.click(100, kLeftButton);
  ASSERT_TRUE(p.s().CellMarked);
  // Every border point of the marked cell, its corners included, and then a right click on it.
  for (const auto& [dx, dy] : {std::pair{0, 0}, {10, 0}, {0, 10}, {10, 10}, {4, 0}, {0, 7}, {10, 3}, {6, 10}}) {
    p.click(100, kLeftButton, dx, dy);
    EXPECT_EQ(p.s().CurrentColor, p.colour(100)) << dx << "," << dy;
    EXPECT_EQ(p.s().CurrentIndex, 100);
  }
  p.click(100, kRightButton, 0, 4);
  EXPECT_EQ(p.s().MaskColor, p.colour(100));
  // The marker is still one outline (40 pixels).
  EXPECT_EQ(p.inverted(), 40);
}

TEST(PalettePick, ManyClicksAndAPaletteImportLeaveOneMarkerAndTheCells) {
  PaletteEditor p;
  for (int n : {3, 50, 50, 255, 0, 128}) p.click(n, n % 2 ? kRightButton : kLeftButton);
  EXPECT_EQ(p.inverted(), 40);
  // The import draws every cell afresh (the marker's outline goes with it).
  p.h().FileAnswers = {(p.dir / "Quake2.PAL").string()};
  ACT_Click(p.s(), p.h());
  EXPECT_EQ(p.inverted(), 0);
  p.click(9, kLeftButton);
  EXPECT_EQ(p.inverted(), 40);
  EXPECT_EQ(p.s().MarkedCellX, p.entry(9).CellX);
}

TEST(ToolPalette, PaintBrushButtonOpensTheOptionsBesideThePaletteAndKeepsTheTool) {
  testing::StartedEditor s;
  testing::ScriptedHost h;
  s.Layout(Panel::ToolPalette).Left = 9000;
  s.Layout(Panel::ToolPalette).Top = 3000;
  s.CurrentTool = ToolMode::Air;
  RunItem(s, h, "SSCommand12");
  EXPECT_EQ(s.Layout(Panel::BrushOptions).Left, 9800);
  EXPECT_EQ(s.Layout(Panel::BrushOptions).Top, 3200);
  EXPECT_EQ(h.PanelPosition[Panel::BrushOptions].Left, 9800);
  EXPECT_EQ(h.PanelPosition[Panel::BrushOptions].Top, 3200);
  EXPECT_TRUE(h.PanelVisible[Panel::BrushOptions]);
  EXPECT_EQ(h.ControlText[Field::ToolCaption], "Painting Tool");
  EXPECT_EQ(s.CurrentTool, ToolMode::Air);

  // Each option chooses its brush and closes the options again.
  struct Option {
    const char* item;
    ToolMode tool;
    bool shaded_before, shaded_after;
  };
  for (const Option& o :
       {Option{"SSCommand30", ToolMode::dPaint, true, false}, Option{"SSCommand31", ToolMode::dPaint, false, true},
        Option{"SSCommand32", ToolMode::lPaint, false, true}, Option{"SSCommand33", ToolMode::dTtint, true, true},
        Option{"SSCommand33", ToolMode::dTtint, false, false}}) {
    RunItem(s, h, "SSCommand12");
    s.BrushShaded = o.shaded_before;
    RunItem(s, h, o.item);
    EXPECT_EQ(s.CurrentTool, o.tool) << o.item;
    EXPECT_EQ(s.BrushShaded, o.shaded_after) << o.item;
    EXPECT_FALSE(h.PanelVisible[Panel::BrushOptions]) << o.item;
    EXPECT_FALSE(s.Layout(Panel::BrushOptions).Visible) << o.item;
    EXPECT_EQ(h.ControlText[Field::ToolCaption], "Painting Tool") << o.item << " keeps the caption";
  }
}

TEST(ToolPalette, CloseButtonsAndToolBarItemShowAndHideTheirPanels) {
  testing::StartedEditor s;
  testing::ScriptedHost h;
  ASSERT_TRUE(s.IsChecked(MenuMark::ToolBar));
  RunItem(s, h, "SSCommand27");
  EXPECT_FALSE(h.PanelVisible[Panel::ToolPalette]);
  EXPECT_FALSE(h.MenuChecked[MenuMark::ToolBar]);
  // Closed with its own button, the palette comes back with the first "&Tool Bar".
  RunItem(s, h, "ToolBar");
  EXPECT_TRUE(h.PanelVisible[Panel::ToolPalette]);
  EXPECT_TRUE(h.MenuChecked[MenuMark::ToolBar]);
  RunItem(s, h, "ToolBar");
  EXPECT_FALSE(h.PanelVisible[Panel::ToolPalette]);
  EXPECT_FALSE(s.IsChecked(MenuMark::ToolBar));

  struct Close {
    const char* button;
    Panel panel;
    MenuMark mark;
  };
  for (const Close& c : {Close{"SSCommand11", Panel::ActualPixels, MenuMark::ActualPixels},
                         Close{"SSCommand8", Panel::Palette, MenuMark::Palette}}) {
    h.MenuChecked[c.mark] = true;
    RunItem(s, h, c.button);
    EXPECT_FALSE(h.PanelVisible[c.panel]) << c.button;
    EXPECT_FALSE(h.MenuChecked[c.mark]) << c.button;
  }
}

TEST(BackgroundColour, TheChosenColourIsTheWindowsAndALeftDialogChangesNothing) {
  testing::StartedEditor s;
  testing::ScriptedHost h;
  int frames = 0;
  s.Tools.DrawFrame = [&frames](EditorState&, Host&) { ++frames; };
  h.ColorAnswers = {std::nullopt, MakeRgb(1, 2, 3)};
  RunItem(s, h, "bcolor");
  EXPECT_EQ(h.ColorDialogs, 1);
  EXPECT_TRUE(h.ControlColor.empty());
  EXPECT_EQ(frames, 0);
  // The wireframe is drawn again even while it is hidden.
  s.WireVisible = Wire::Hidden;
  RunItem(s, h, "bcolor");
  EXPECT_EQ(h.ControlColor[Picture::Window], MakeRgb(1, 2, 3));
  EXPECT_EQ(frames, 1);
}

}  // namespace
}  // namespace tessaly
