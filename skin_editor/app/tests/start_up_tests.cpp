/*
 * Tests what the editor does when it starts, centres its canvas, resizes, takes a dropped panel
 * and is asked to close. The usual test pairs a StartedEditor, which holds the editor's state,
 * with a ScriptedHost, which supplies the window size and the scripted answers and records status
 * texts, panel positions, questions and repaints. State and answers go in first, then one command
 * runs on the pair, and the checks read both objects. Form_Load takes ProgramDirectory as input,
 * so a test that loads sets it beforehand.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "app/start_up.h"
#include "canvas/canvas.h"
#include "canvas/view.h"
#include "testing/fixture_files.h"
#include "testing/scripted_host.h"
#include "testing/skin_fixture.h"

namespace tessaly {
namespace {

TEST(StartUp, SetsTheFirstValuesAndShowsReady) {
  testing::StartedEditor s;
  testing::ScriptedHost host;
  s.ProgramDirectory = "/opt/tessaly";
  // These two inputs must come before Form_Load, because the checks below follow them through it:
  // the back colour of Picture3 turns up as CurrentColor and as the texts "153" and "51", and the
  // 40 x 30 of picture1 as the size of Picture7.
  s.Picture3.BackColor = MakeRgb(153, 102, 51);
  s.picture1.Resize(40, 30);
  Form_Load(s, host);
  // An ASSERT, since front() on an empty container is undefined; the test has to stop here if no
  // status was written.
  ASSERT_FALSE(host.StatusTexts.empty());
  EXPECT_EQ(host.StatusTexts.front(), "Ready...");
  EXPECT_EQ(s.PaletteFile, "/opt/tessaly/Quake2.PAL");
  EXPECT_EQ(s.ImageState, Image::NotLoaded);
  EXPECT_EQ(s.ZoomX, 1);
  EXPECT_EQ(s.ZoomY, 1);
  EXPECT_EQ(s.ZoomFactor, 1);
  EXPECT_FALSE(s.MaskColor.has_value());
  EXPECT_FALSE(s.MaskColor == RgbColor{0});  // the mask protects no colour, not even black
  EXPECT_EQ(s.WireColor, 15);
  EXPECT_EQ(s.TintValue, 5);
  EXPECT_EQ(s.PanStep, 500);
  EXPECT_EQ(s.BrushSide, 3);
  EXPECT_EQ(s.BrushSizeCode, 2);
  EXPECT_EQ(s.BandEndX, -1);
  EXPECT_EQ(s.CurrentTool, ToolMode::None);
  EXPECT_EQ(s.CurrentColor, MakeRgb(153, 102, 51));
  EXPECT_EQ(host.ControlText[Field::Red], "153");
  EXPECT_EQ(host.ControlText[Field::Blue], "51");
  EXPECT_EQ(s.Picture7.Width(), 40);
  EXPECT_EQ(s.Picture7.Height(), 30);
  EXPECT_GE(host.EventPumps, 1);
  EXPECT_TRUE(host.Messages.empty());
}

TEST(StartUp, LoadsQuakePaletteFromTheProgramDirectoryAndTheHeaderTemplate) {
  testing::StartedEditor s;
  testing::ScriptedHost host;
  s.ProgramDirectory = testing::ProgramDirectory();
  Form_Load(s, host);
  std::ifstream in(s.PaletteFile, std::ios::binary);
  std::vector<unsigned char> pal((std::istreambuf_iterator<char>(in)), {});
  // 256 colours of 3 bytes make 768. The loop below reads up to pal[3 * 255 + 2], which is
  // pal[767], so a missing or short file must end the test here.
  ASSERT_EQ(pal.size(), 768u);
  const PaletteTable& table = s.SkinPalette;
  for (int n : {0, 17, 128, 255}) {
    EXPECT_EQ(table[n].R, pal[3 * n]);
    EXPECT_EQ(table[n].B, pal[3 * n + 2]);
    EXPECT_EQ(table[n].Index, n);
  }
  // 17 is 16 + 1, which fits a grid of 16 cells a row spaced 11 apart: second column, second row.
  EXPECT_EQ(table[17].CellX, 11);
  EXPECT_EQ(table[17].CellY, 11);
  // Samples a point inside the cell rather than on its corner. Entry 17 starts at byte 3 * 17 = 51
  // of the file.
  EXPECT_EQ(s.Picture2.Pixel(11 + 5, 11 + 5), MakeRgb(pal[51], pal[52], pal[53]));
  // The header template: a 284 x 195 image, version 5.
  EXPECT_EQ(s.PcxHeader[0], 10);
  EXPECT_EQ(s.PcxHeader[1], 5);
  // The PCX header stores the last column, not the width, low byte first: 27 + 1 * 256 = 283,
  // which is 284 - 1.
  EXPECT_EQ(s.PcxHeader[8], 27);
  EXPECT_EQ(s.PcxHeader[9], 1);
  EXPECT_TRUE(host.Messages.empty());
}

TEST(StartUp, WithoutQuakePaletteStillStartsSilently) {
  testing::StartedEditor s;
  testing::ScriptedHost host;
  // A new, empty directory, so there is no Quake2.PAL beside the program.
  const fixtures::TempDir dir;
  s.ProgramDirectory = dir.path().string();
  Form_Load(s, host);
  EXPECT_TRUE(host.Messages.empty());
  EXPECT_TRUE(host.Questions.empty());
  EXPECT_EQ(host.LastStatus(), "Ready...");
  EXPECT_EQ(s.ImageState, Image::NotLoaded);
  EXPECT_EQ(s.PcxHeader[0], 10);  // the later steps still ran
}

// Form_Load is not called here, so the marks must already be right in a StartedEditor as
// constructed.
TEST(StartUp, MenuChecksStartAsTheMenusShowThem) {
  testing::StartedEditor s;
  EXPECT_TRUE(s.IsChecked(MenuMark::Palette));
  EXPECT_TRUE(s.IsChecked(MenuMark::ToolBar));
  EXPECT_TRUE(s.IsChecked(MenuMark::FilterBar));
  EXPECT_TRUE(s.IsChecked(MenuMark::Brush9));
  EXPECT_TRUE(s.IsChecked(MenuMark::GradientLight));
  EXPECT_FALSE(s.IsChecked(MenuMark::ActualPixels));
  EXPECT_FALSE(s.IsChecked(MenuMark::WireFrame));
}

TEST(FrmCenter, CentresTheCanvasInTheWindowAndRepaintsIt) {
  testing::StartedEditor s;
  testing::ScriptedHost host;
  // The odd width shows that half twips are kept: 6000.5 - 225 = 5775.5 for a canvas 30 pixels
  // wide at 15 twips each.
  host.Window = {12001, 9000};
  testing::GreyPalette(s);
  testing::PutSkin(s, 30, 20, [](int x, int) { return x; });
  // Empties the canvas, so the grey 7 checked at (7, 3) has to come from the repaint in frmCenter.
  s.Picture7.Clear();
  frmCenter(s, host);
  EXPECT_DOUBLE_EQ(s.Picture7.Left, 12001 / 2.0 - 30 * 15 / 2.0);
  EXPECT_DOUBLE_EQ(s.Picture7.Top, 9000 / 2.0 - 20 * 15 / 2.0);
  EXPECT_TRUE(s.Picture7.ShowsPicture());
  EXPECT_EQ(s.Picture7.Point(7, 3), MakeRgb(7, 7, 7));
  EXPECT_GE(host.Repaints, 1);
  EXPECT_GE(host.EventPumps, 1);
}

TEST(Resize, KeepsThePanelsAtTheirDistancesFromTheRightAndBottomEdges) {
  testing::StartedEditor s;
  testing::ScriptedHost host;
  s.Layout(Panel::Palette).Top = 120;
  s.Layout(Panel::FilterBar).Left = 300;
  // Leaves a figure on the overlay; without it the later check for no figures would prove nothing.
  s.Picture7.Line(0, 0, 5, 5, 0xFFFFFF);
  // Two sizes in a row show that positions are worked out from the current window and do not add
  // up: the palette's left edge goes to 8725, then to 4725.
  for (TwipsSize w : {TwipsSize{12000, 9000}, TwipsSize{8000, 6000}}) {
    host.Window = w;
    Form_Resize(s, host);
    EXPECT_EQ(host.PanelPosition[Panel::Palette].Left, w.Width - 3275);
    EXPECT_EQ(host.PanelPosition[Panel::Palette].Top, 120);  // only the left edge moves
    EXPECT_EQ(host.PanelPosition[Panel::ToolPalette].Left, w.Width - 2405);
    EXPECT_EQ(host.PanelPosition[Panel::BrushOptions].Left, w.Width - 3125);
    EXPECT_EQ(host.PanelPosition[Panel::FilterBar].Top, w.Height - 2000);
    EXPECT_EQ(host.PanelPosition[Panel::FilterBar].Left, 300);
    EXPECT_EQ(s.Layout(Panel::Palette).Left, w.Width - 3275);
  }
  EXPECT_EQ(s.Picture7.OverlayFigures(), 0u);  // the canvas was repainted from picture1
  EXPECT_TRUE(s.Picture7.ShowsPicture());
}

// A centred canvas stays centred as the window changes size; one the user has moved stays where
// it is.
TEST(Resize, KeepsACentredCanvasCentredAndAMovedOneInPlace) {
  testing::StartedEditor s;
  testing::ScriptedHost host;
  testing::GreyPalette(s);
  testing::PutSkin(s, 30, 20, [](int x, int) { return x; });
  host.Window = {12000, 9000};
  // The canvas has to be centred before the first resize, as only a centred one follows the
  // window. At 20000 x 15000 it then lands at 9775, 7350, and it must still count as centred for
  // the second size.
  frmCenter(s, host);
  for (TwipsSize w : {TwipsSize{20000, 15000}, TwipsSize{6001, 4000}}) {
    host.Window = w;
    Form_Resize(s, host);
    EXPECT_DOUBLE_EQ(s.Picture7.Left, w.Width / 2 - 30 * 15 / 2.0);
    EXPECT_DOUBLE_EQ(s.Picture7.Top, w.Height / 2 - 20 * 15 / 2.0);
  }
  // Panning takes the canvas off centre, so the next resize must leave exactly this position
  // alone.
  Pan_Left(s, host);
  const double left = s.Picture7.Left, top = s.Picture7.Top;
  host.Window = {12000, 9000};
  Form_Resize(s, host);
  EXPECT_EQ(s.Picture7.Left, left);
  EXPECT_EQ(s.Picture7.Top, top);
}

TEST(PanelDrop, PutsTheGrabPointUnderThePointer) {
  testing::StartedEditor s;
  testing::ScriptedHost host;
  // The grab offset is where the pointer holds the panel, measured from its corner, so a drop
  // subtracts it: 5000 - 300 = 4700 and 2000 - 45 = 1955.
  s.GrabOffsetX = 300;
  s.GrabOffsetY = 45;
  Form_DragDrop(s, host, Panel::ToolPalette, 5000, 2000);
  EXPECT_EQ(host.PanelPosition[Panel::ToolPalette].Left, 4700);
  EXPECT_EQ(host.PanelPosition[Panel::ToolPalette].Top, 1955);
  EXPECT_GE(host.Repaints, 1);
  // Dropped on the canvas at canvas position (10, 4): canvas units are 15 twips; nothing repainted.
  s.Picture7.Left = 1000;
  s.Picture7.Top = 500;
  const int repaints = host.Repaints;
  Picture7_DragDrop(s, host, Panel::Palette, 10, 4);
  // The canvas position is scaled and added to the canvas's own corner before the offset comes
  // off: 1000 + 10 * 15 - 300 = 850, and 500 + 4 * 15 - 45 = 515 for the top.
  EXPECT_EQ(host.PanelPosition[Panel::Palette].Left, 1000 + 150 - 300);
  EXPECT_EQ(host.PanelPosition[Panel::Palette].Top, 500 + 60 - 45);
  EXPECT_EQ(host.Repaints, repaints);
}

TEST(Exit, AsksAndEndsOnlyOnYes) {
  struct Case {
    bool answer;
  } cases[] = {{true}, {false}};
  for (const Case& c : cases) {
    testing::StartedEditor s;
    testing::ScriptedHost host;
    host.YesNoAnswers = {c.answer};
    Exit_Click(s, host);
    EXPECT_EQ(host.Ended, c.answer);
    ASSERT_EQ(host.Questions.size(), 1u);
    EXPECT_EQ(host.Questions[0], "Exit Tessaly?");

    // A second host keeps the questions of the two ways out apart, so each list must hold exactly
    // one.
    testing::ScriptedHost closing;
    closing.YesNoAnswers = {c.answer};
    EXPECT_EQ(Form_QueryUnload(s, closing), c.answer);
    EXPECT_EQ(closing.Questions, std::vector<std::string>{"Exit Tessaly?"});
    EXPECT_FALSE(closing.Ended);  // the window closes itself when allowed
  }
}

TEST(Exit, NoOnCloseKeepsTheSkinUnchanged) {
  testing::StartedEditor s;
  testing::ScriptedHost host;
  testing::GreyPalette(s);
  testing::PutSkin(s, 8, 8, [](int x, int y) { return x + y; });
  // A copy taken before the question, so that a change made in place would show up in the
  // comparison.
  const auto indices = s.SkinIndex;
  host.YesNoAnswers = {false};
  EXPECT_FALSE(Form_QueryUnload(s, host));
  EXPECT_EQ(s.SkinIndex, indices);
  EXPECT_EQ(s.ImageState, Image::Loaded);
}

}  // namespace
}  // namespace tessaly

namespace tessaly {
namespace {

// The palette beside the program wins; an installed program (bin/ beside share/) finds its
// share/tessaly/Quake2.PAL; with neither, the name beside the program stays (and loads nothing).
TEST(StartUp, FindsThePaletteBesideTheProgramOrInstalledBesideItsBinFolder) {
  const fixtures::TempDir root;
  const auto bin = root.path() / "bin";
  const auto share = root.path() / "share" / "tessaly";
  std::filesystem::create_directories(bin);
  std::filesystem::create_directories(share);
  // The order of the steps matters: the lookup runs with no palette, then with the installed one
  // only, then with both.
  EXPECT_EQ(DefaultPaletteFile(bin.string()), (bin / "Quake2.PAL").string()) << "neither exists";
  // The fill value tells the two palettes apart: 7 throughout for the installed one, 9 for the one
  // beside the program.
  fixtures::WriteBytes(share / "Quake2.PAL", std::vector<std::uint8_t>(768, 7));
  EXPECT_EQ(DefaultPaletteFile(bin.string()), bin.string() + "/../share/tessaly/Quake2.PAL");
  fixtures::WriteBytes(bin / "Quake2.PAL", std::vector<std::uint8_t>(768, 9));
  // The trailing slash must not end up doubled in the resulting path.
  EXPECT_EQ(DefaultPaletteFile(bin.string() + "/"), (bin / "Quake2.PAL").string());

  // Started from the installed layout, the editor loads the installed palette.
  std::filesystem::remove(bin / "Quake2.PAL");
  testing::StartedEditor s;
  testing::ScriptedHost host;
  s.ProgramDirectory = bin.string();
  Form_Load(s, host);
  EXPECT_EQ(static_cast<const PaletteTable&>(s.SkinPalette)[5].R, 7);
}

}  // namespace
}  // namespace tessaly
