// The colour-replace mask (the mask tool, GetMask, the two apply commands, the panel commands) and
// the protected colour's switch.
#include <gtest/gtest.h>

#include <set>

#include "app/commands.h"
#include "canvas/canvas.h"
#include "document/skin_pixels.h"
#include "effects/colour_mask.h"
#include "app/skin_file_commands.h"
#include "testing/fixture_files.h"
#include "testing/skin_fixture.h"

namespace tessaly {
namespace {

void RunItem(EditorState& s, Host& h, std::string_view item) {
  const CommandRow* row = FindCommand(item);
  ASSERT_NE(row, nullptr) << item;
  row->Run(s, h);
}

RgbColor Grey(int n) { return MakeRgb(n, n, n); }

// Every skin pixel of picture1 shows the colour of its palette index: the screen is the file.
void ExpectScreenIsFile(const EditorState& s) {
  for (int y = 0; y < s.picture1.Height(); ++y)
    for (int x = 0; x < s.picture1.Width(); ++x) {
      const int n = s.SkinIndex[static_cast<std::size_t>(y) * s.SkinWidth + x];
      ASSERT_EQ(s.picture1.Pixel(x, y), Grey(n)) << x << "," << y;
    }
}

struct MaskEditor {
  testing::StartedEditor s;
  testing::ScriptedHost h;
  // A 7 x 5 grey skin with index 200 at the points of `red` and (x + y) % 50 elsewhere.
  explicit MaskEditor(std::set<std::pair<int, int>> marked = {{3, 0}, {0, 2}, {6, 2}, {2, 4}}) {
    GreyPalette(s);
    testing::PutSkin(s, 7, 5, [&](int x, int y) { return marked.count({x, y}) ? 200 : (x + y) % 50; });
  }
  void maskOf(RgbColor c) {
    s.CurrentColor = c;
    GetMask(s, h);
  }
  int countOf(RgbColor c) const {
    int n = 0;
    for (int y = 0; y < s.picture1.Height(); ++y)
      for (int x = 0; x < s.picture1.Width(); ++x) n += s.picture1.Pixel(x, y) == c;
    return n;
  }
};

TEST(ColourMask, GetMaskRecordsEveryPixelOfTheColourInScanOrderAndShowsThem) {
  MaskEditor m;
  m.maskOf(Grey(200));
  ASSERT_EQ(m.s.MaskCount, 4u);
  EXPECT_EQ(m.s.MaskCursor, 4u);
  const std::vector<std::pair<int, int>> order = {{3, 0}, {0, 2}, {6, 2}, {2, 4}};
  for (std::size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(m.s.MaskPixels[i].X, order[i].first) << i;
    EXPECT_EQ(m.s.MaskPixels[i].Y, order[i].second) << i;
  }
  // The preview is picture1's size and shows the mask's pixels, and only those, in that colour.
  ASSERT_EQ(m.s.Picture26.Width(), 7);
  ASSERT_EQ(m.s.Picture26.Height(), 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) {
      const bool in = std::find(order.begin(), order.end(), std::pair{x, y}) != order.end();
      EXPECT_EQ(m.s.Picture26.Pixel(x, y) == Grey(200), in) << x << "," << y;
    }
  EXPECT_TRUE(m.h.PanelVisible[Panel::MaskPanel]);
  EXPECT_TRUE(m.h.MenuChecked[MenuMark::Mask]);
  // The progress panel was shown with its caption, ran to the image's height, and went again.
  EXPECT_EQ(m.h.ControlText[Field::MaskProgressText], "Creating Masked Image...");
  EXPECT_FALSE(m.h.PanelVisible[Panel::MaskProgress]);
  ASSERT_FALSE(m.h.Progress.empty());
  EXPECT_EQ(m.h.Progress.front().Value, 0);
  EXPECT_EQ(m.h.Progress.back().Value, 5);
  EXPECT_EQ(m.h.Progress.back().Maximum, 5);
  // The next mask's preview shows its own pixels only; one of a colour the skin does not hold is
  // empty, shows nothing and allocates nothing.
  m.maskOf(Grey(0));
  ASSERT_EQ(m.s.MaskCount, 1u);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x)
      EXPECT_EQ(m.s.Picture26.Pixel(x, y), x + y == 0 ? Grey(0) : m.s.Picture26.BackColor) << x << "," << y;
  m.maskOf(MakeRgb(1, 2, 3));
  EXPECT_EQ(m.s.MaskCount, 0u);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_EQ(m.s.Picture26.Pixel(x, y), m.s.Picture26.BackColor) << x << "," << y;
  EXPECT_LE(m.s.MaskPixels.capacity(), 4u) << "no more room than the largest mask found needed";
}

TEST(ColourMask, ApplyMaskPutsTheRecordedColourBackAndApplyNewColourRecolours) {
  for (const bool new_colour : {false, true}) {
    SCOPED_TRACE(new_colour ? "Apply New Color" : "Apply Mask");
    MaskEditor m;
    m.maskOf(Grey(200));
    // Right after making it, "Apply Mask" changes nothing visible.
    RunItem(m.s, m.h, "SSCommand5");
    EXPECT_EQ(m.countOf(Grey(200)), 4);
    // Paint over two of them, the first one found included.
    Put_Skin_Pixel(m.s, 3, 0, Grey(9), 9);
    Put_Skin_Pixel(m.s, 6, 2, Grey(9), 9);
    m.s.CurrentColor = Grey(77);
    const int repaints = m.h.Repaints;
    RunItem(m.s, m.h, new_colour ? "SSCommand6" : "SSCommand5");
    const RgbColor want = new_colour ? Grey(77) : Grey(200);
    for (const auto& [x, y] : {std::pair{3, 0}, {0, 2}, {6, 2}, {2, 4}}) {
      EXPECT_EQ(m.s.picture1.Pixel(x, y), want) << x << "," << y;
      EXPECT_EQ(*m.s.IndexAt(x, y), new_colour ? 77 : 200);
    }
    EXPECT_EQ(m.countOf(want), 4);
    EXPECT_EQ(m.s.CurrentIndex, new_colour ? 77 : 200);
    EXPECT_GT(m.h.Repaints, repaints);
    ExpectScreenIsFile(m.s);
  }
}

TEST(ColourMask, ApplyWithoutAMaskChangesNothing) {
  MaskEditor m;
  m.s.WorkColor = Grey(5);
  m.s.CurrentIndex = 5;
  m.s.CurrentColor = Grey(100);
  const std::vector<std::int16_t> before = m.s.SkinIndex;
  for (const char* item : {"SSCommand5", "SSCommand6"}) {
    RunItem(m.s, m.h, item);
    EXPECT_EQ(m.s.SkinIndex, before) << item;
    EXPECT_EQ(m.s.WorkColor, Grey(5)) << item;
    EXPECT_EQ(m.s.CurrentIndex, 5) << item;
  }
}

TEST(ColourMask, AMaskOfMoreThan32767PixelsKeepsEveryPixel) {
  testing::StartedEditor s;
  testing::ScriptedHost h;
  GreyPalette(s);
  testing::PutSkin(s, 600, 600, [](int, int) { return 40; });
  s.CurrentColor = Grey(40);
  GetMask(s, h);
  EXPECT_EQ(s.MaskCount, 360000u);
  s.CurrentColor = Grey(41);
  SSCommand6_Click(s, h);
  EXPECT_EQ(*s.IndexAt(0, 0), 41);
  EXPECT_EQ(*s.IndexAt(599, 599), 41);
  EXPECT_EQ(s.picture1.Pixel(599, 599), Grey(41));
  // The progress bar was redrawn a bounded number of times, not once per row.
  EXPECT_LE(h.Progress.size(), 70u);
  EXPECT_EQ(h.Progress.back().Value, 600);
}

TEST(ColourMask, LoadingAnotherSkinEmptiesTheMaskSoApplyWritesNothing) {
  const fixtures::TempDir dir;
  testing::StartedEditor s;
  testing::ScriptedHost h;
  s.ProgramDirectory = testing::ProgramDirectory();
  Form_Load(s, h);
  auto open = [&](int w, int ymax, std::uint8_t index) {
    const auto path = dir / ("skin" + std::to_string(w) + ".pcx");
    fixtures::WriteBytes(
        path, fixtures::PcxFile(w, ymax, std::vector<std::uint8_t>(w * (ymax + 1), index), fixtures::RampPalette()));
    h.YesNoAnswers = {false};
    Open_PCX_File(s, h, path.string());
    ASSERT_TRUE(h.Messages.empty());
  };
  open(12, 3, 7);
  s.CurrentColor = s.picture1.Pixel(0, 0);
  GetMask(s, h);
  ASSERT_EQ(s.MaskCount, 48u);
  // A narrower, taller skin: the old positions would land on other rows' pixels.
  open(4, 11, 9);
  EXPECT_EQ(s.MaskCount, 0u);
  EXPECT_TRUE(s.MaskPixels.empty());
  EXPECT_EQ(s.Picture26.Pixel(0, 0), s.Picture26.BackColor);
  const std::vector<std::int16_t> before = s.SkinIndex;
  s.CurrentColor = MakeRgb(255, 0, 0);
  SSCommand6_Click(s, h);
  SSCommand5_Click(s, h);
  EXPECT_EQ(s.SkinIndex, before);
}

TEST(ColourMask, TheMaskToolTakesTheCanvasColourUnmatched) {
  MaskEditor m;
  testing::PutSkin(m.s, 12, 12, [](int x, int y) { return (x * y) % 50; });
  // A canvas colour no palette entry has (a wireframe line, say): the mask is made of exactly it.
  m.s.picture1.PSet(1, 1, MakeRgb(10, 200, 30));
  m.s.picture1.PSet(5, 6, MakeRgb(10, 200, 30));
  m.s.Picture7.Repaint();
  RunItem(m.s, m.h, "SSCommand15");
  EXPECT_EQ(m.s.CurrentTool, ToolMode::Mask);
  EXPECT_EQ(m.h.ControlText[Field::ToolCaption], "Color Mask");
  EXPECT_FALSE(m.h.PanelVisible[Panel::BrushOptions]);
  Picture7_MouseDown(m.s, m.h, kLeftButton, 0, 5.5, 6.5);
  EXPECT_EQ(m.s.CurrentColor, MakeRgb(10, 200, 30));
  EXPECT_EQ(m.s.MaskCount, 2u);
  EXPECT_EQ(m.s.MaskPixelColor, MakeRgb(10, 200, 30));
  // The painting colour and the fields follow the masked colour.
  EXPECT_EQ(m.s.CurrentGreen, 200);
  EXPECT_EQ(m.h.ControlText[Field::Green], "200");
}

TEST(ColourMask, PanelSizeFollowsTheSkinWithinTheWindow) {
  struct Case {
    int w, h;
    double want_w, want_h;
  };
  // 15 twips per pixel; at least 4095 each way; never larger than the 12000 x 9000 window.
  for (const Case& c : {Case{7, 5, 4095, 4095}, Case{300, 200, 300 * 15 + 990, 200 * 15 + 1400},
                        Case{3000, 2, 12000, 4095}, Case{2, 3000, 4095, 9000}}) {
    testing::StartedEditor s;
    testing::ScriptedHost h;
    GreyPalette(s);
    testing::PutSkin(s, c.w, c.h, [](int x, int) { return x % 2; });
    s.CurrentColor = Grey(1);
    GetMask(s, h);
    EXPECT_EQ(h.PanelGeometry[Panel::MaskPanel].Width, c.want_w) << c.w << "x" << c.h;
    EXPECT_EQ(h.PanelGeometry[Panel::MaskPanel].Height, c.want_h) << c.w << "x" << c.h;
    EXPECT_EQ(h.PanelGeometry[Panel::MaskPanelStrip].Width, c.want_w - 75);
    // The preview keeps the skin's full size (the panel scrolls it).
    EXPECT_EQ(s.Picture26.Width(), c.w);
  }
}

TEST(ColourMask, PanelCommandsShowAndHideTheMaskPanel) {
  testing::StartedEditor s;
  testing::ScriptedHost h;
  RunItem(s, h, "Mask");
  EXPECT_TRUE(h.PanelVisible[Panel::MaskPanel]);
  EXPECT_TRUE(h.MenuChecked[MenuMark::Mask]);
  RunItem(s, h, "Mask");
  EXPECT_FALSE(h.PanelVisible[Panel::MaskPanel]);
  EXPECT_FALSE(h.MenuChecked[MenuMark::Mask]);
  // "&Masked Image " shows it and leaves the mark alone.
  RunItem(s, h, "Masked");
  EXPECT_TRUE(h.PanelVisible[Panel::MaskPanel]);
  EXPECT_FALSE(s.IsChecked(MenuMark::Mask));
  RunItem(s, h, "Mask");  // no mark yet: shows and checks
  RunItem(s, h, "SSCommand9");
  EXPECT_FALSE(h.PanelVisible[Panel::MaskPanel]);
  EXPECT_FALSE(h.MenuChecked[MenuMark::Mask]);
}

TEST(ProtectedColour, TheToggleProtectsTheCurrentColourThenNothing) {
  testing::StartedEditor s;
  testing::ScriptedHost h;
  ASSERT_TRUE(s.Tools.ToggleProtectedColour);
  EXPECT_FALSE(s.MaskColor.has_value());
  s.CurrentColor = 0;  // black, protected only once switched on
  s.Tools.ToggleProtectedColour(s, h);
  EXPECT_EQ(s.MaskColor, RgbColor{0});
  // The protected colour stays when the current colour changes afterwards.
  s.CurrentColor = Grey(9);
  EXPECT_EQ(s.MaskColor, RgbColor{0});
  s.Tools.ToggleProtectedColour(s, h);
  EXPECT_FALSE(s.MaskColor.has_value());
  EXPECT_FALSE(s.MaskOn);
  EXPECT_EQ(h.ControlText[Field::MaskLabel], "Mask Off");
  EXPECT_TRUE(h.PanelVisible[Panel::MaskIndicator]);
}

}  // namespace
}  // namespace tessaly
