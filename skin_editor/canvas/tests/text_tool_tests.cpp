// The text tool with a renderer of known pixels: placing, recording, the preview's shrink, the
// flip, the apply and its clipping at the skin's edges, and the font commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "canvas/canvas.h"
#include "canvas/tools/text_tool.h"
#include "canvas/view.h"
#include "document/colour_match.h"
#include "document/undo.h"
#include "testing/scripted_host.h"
#include "testing/skin_fixture.h"

namespace tessaly {
namespace {

// Each character is a solid block 3 pixels wide (4 when bold) and 5 high, one every 4 columns;
// underline adds a row below the blocks. It remembers what it was asked to draw.
class BlockRenderer : public TextRenderer {
 public:
  // Block i starts at x + 4 * i whatever the style, so the expected columns can be worked out by
  // hand. Size and italic do not change the pixels; they are only kept in Calls.
  void Render(EditSurface& target, int x, int y, std::string_view text, const FontChoice& font,
              RgbColor colour) override {
    Calls.push_back({std::string(text), font});
    // The step stays 4, so bold closes the gap between blocks: "AB" printed at x = 1 covers
    // columns 1..3 and 5..7 plain, but 1..8 bold.
    const int wide = font.Bold ? 4 : 3;
    for (std::size_t i = 0; i < text.size(); ++i)
      for (int dx = 0; dx < wide; ++dx)
        for (int dy = 0; dy < 5; ++dy) target.PSet(x + 4 * static_cast<int>(i) + dx, y + dy, colour);
    // Rows y to y + 4 hold the blocks and y + 5 stays empty, so the underline at y + 6 is apart
    // from them. It runs through the gaps too.
    if (font.Underline)
      for (int dx = 0; dx < 4 * static_cast<int>(text.size()); ++dx) target.PSet(x + dx, y + 6, colour);
  }
  std::vector<std::pair<std::string, FontChoice>> Calls;
};

using Points = std::vector<std::pair<int, int>>;

// Keeps the order of the record, so comparing two results checks the column by column order as
// well as the set of points.
Points PositionsOf(const std::vector<TextPixel>& pixels) {
  Points out;
  for (const TextPixel& p : pixels) out.emplace_back(p.X, p.Y);
  return out;
}

struct TextTool : ::testing::Test {
  testing::StartedEditor s;
  testing::ScriptedHost host;
  BlockRenderer renderer;

  // The skin's indices reach at most 23 + 2 * 15 = 53, so index 200 is nowhere in it and each
  // pixel the text writes is a visible change. The red is stored before Paint asks for it.
  void SetUp() override {
    s.Text = &renderer;
    testing::GreyPalette(s);
    Store_Palette_Entry(s, 200, 0, 0, 250, 20, 30);  // the one red of the palette
    testing::PutSkin(s, 24, 16, [](int x, int y) { return (x + 2 * y) % 64; });
    s.CurrentTool = ToolMode::Text;
    Paint(MakeRgb(250, 20, 30));
  }
  // The painting colour as the last canvas event leaves it.
  void Paint(RgbColor c) {
    // The channels must be set first: Prepare_Paint_Color is given only the state and no colour of
    // its own.
    s.CurrentRed = RedOf(c);
    s.CurrentGreen = GreenOf(c);
    s.CurrentBlue = BlueOf(c);
    Prepare_Paint_Color(s);
  }
  void Enter(std::string_view text) { Text7_KeyPress(s, host, kEnterKey, text); }
  // Every skin pixel shows the colour of its palette index.
  void ExpectScreenMatchesFile() {
    const PaletteTable& pal = s.SkinPalette;
    for (int y = 0; y < s.SkinHeight; ++y)
      for (int x = 0; x < s.SkinWidth; ++x) {
        // The index is dereferenced without a test because both loops stay inside the skin.
        const PaletteEntry& e = pal[static_cast<std::size_t>(*s.IndexAt(x, y))];
        // A failed ASSERT leaves only this helper, at the first wrong pixel; the calling test goes
        // on.
        ASSERT_EQ(s.picture1.Pixel(x, y), EntryColour(e.R, e.G, e.B)) << x << "," << y;
      }
  }
};

TEST_F(TextTool, APressPlacesTheTextAndShowsThePanelAfterTheUndoSnapshot) {
  // Fractions are dropped: 6.5 and 7.2 place the text at pixel (6, 7), and the area's second
  // corner goes there too.
  Picture7_MouseDown(s, host, kLeftButton, 0, 6.5, 7.2);
  EXPECT_EQ(s.TextX, 6);
  EXPECT_EQ(s.TextY, 7);
  EXPECT_EQ(s.AreaX2, 6);
  EXPECT_EQ(s.AreaY2, 7);
  EXPECT_TRUE(host.PanelVisible.at(Panel::TextPanel));
  EXPECT_GT(s.History.StepsBegun(), 0u);
  // The press changed nothing; the apply is the step that Undo takes back.
  const std::vector<std::int16_t> before = s.SkinIndex;
  // The block of "A" lands on skin columns 7..9 and rows 8..12, wholly inside the 24 by 16 skin,
  // so the apply has pixels to change.
  Enter("A");
  SSCommand3_Click(s, host);
  EXPECT_NE(s.SkinIndex, before);
  Undo_Click(s, host);
  EXPECT_EQ(s.SkinIndex, before);
}

TEST_F(TextTool, EnterRecordsTheNonBlackPixelsColumnByColumnAndShrinksThePreview) {
  Enter("AB");
  // Blocks at columns 1..3 and 5..7, rows 1..5: printed at (1, 1).
  Points expected;
  for (int x : {1, 2, 3, 5, 6, 7})
    for (int y = 1; y <= 5; ++y) expected.emplace_back(x, y);
  EXPECT_EQ(PositionsOf(s.TextPixels), expected);
  for (const TextPixel& p : s.TextPixels) EXPECT_EQ(s.Picture25.Pixel(p.X, p.Y), s.PaintColor);
  // maxX = 7, maxY = 5: 7 * 15 + 100 by 5 * 15 + 100 twips, so 13 x 11 pixels inside.
  for (const EditSurface* preview : {&s.Picture25, &s.Picture16}) {
    EXPECT_EQ(preview->OuterWidth(), 205);
    EXPECT_EQ(preview->OuterHeight(), 175);
    // The inner size is the outer one divided by 15 and rounded down: 205 / 15 gives 13 and 175 /
    // 15 gives 11.
    EXPECT_EQ(preview->Width(), 13);
    EXPECT_EQ(preview->Height(), 11);
  }
  ASSERT_EQ(renderer.Calls.size(), 1u);
  EXPECT_EQ(renderer.Calls[0].first, "AB");
}

TEST_F(TextTool, TextsThatRecordNothing) {
  struct Case {
    const char* what;
    std::string text;
    RgbColor colour;
  };
  for (const Case& c :
       {Case{"black text on the black preview", "Tessaly", 0}, Case{"an empty text", "", MakeRgb(250, 20, 30)}}) {
    SCOPED_TRACE(c.what);
    Enter("Old");  // a longer text first, so the full size and the clear are seen
    Paint(c.colour);
    Enter(c.text);
    // Recording picks out the pixels that are not black, so black text cannot be told from the
    // background and counts as no text.
    EXPECT_TRUE(s.TextPixels.empty());
    // With nothing recorded both maxima are 0, and the rule leaves 0 * 15 + 100 = 100 twips, which
    // is 6 whole pixels.
    EXPECT_EQ(s.Picture25.OuterWidth(), 100);
    EXPECT_EQ(s.Picture25.OuterHeight(), 100);
    EXPECT_EQ(s.Picture25.Width(), 6);
    const std::vector<std::int16_t> before = s.SkinIndex;
    SSCommand3_Click(s, host);
    EXPECT_EQ(s.SkinIndex, before);
  }
}

TEST_F(TextTool, TextBeyondTheFullPreviewIsClippedAtItsLastColumn) {
  // Plain blocks leave each column divisible by 4 empty, 232 among them, so the highest column
  // would be 231 and would not show where the preview ends.
  s.TextFont.Bold = true;       // blocks without gaps
  Enter(std::string(70, 'W'));  // up to column 280
  int maxX = 0;
  for (const TextPixel& p : s.TextPixels) maxX = std::max(maxX, p.X);
  EXPECT_EQ(maxX, 232);
  // The shrink follows the rule even so: 232 * 15 + 100 twips is a little wider than the full size.
  EXPECT_EQ(s.Picture25.OuterWidth(), 3580);
  EXPECT_EQ(s.Picture25.Width(), 238);
}

TEST_F(TextTool, OtherKeysLeaveThePreviewAndTheRecordAlone) {
  Enter("A");
  const Points recorded = PositionsOf(s.TextPixels);
  Text7_KeyPress(s, host, 'x', "AB");
  // 10 is the line feed, which must not be taken for Enter. The text passed differs from the
  // recorded "A", so a wrongly accepted key would change the points.
  Text7_KeyPress(s, host, 10, "AB");
  EXPECT_EQ(PositionsOf(s.TextPixels), recorded);
  EXPECT_EQ(renderer.Calls.size(), 1u);
}

TEST_F(TextTool, FlipMirrorsOverTheShrunkWidthAndTwiceRestores) {
  Enter("AB");  // inner width 13
  const Points entered = PositionsOf(s.TextPixels);
  SSCommand2_Click(s, host);
  Points mirrored;
  // The record is in column order again after the flip: old column 7 becomes 5 and comes first,
  // while rows still run downwards in each column.
  for (int x : {5, 6, 7, 9, 10, 11})  // 12 - {7, 6, 5, 3, 2, 1}
    for (int y = 1; y <= 5; ++y) mirrored.emplace_back(x, y);
  EXPECT_EQ(PositionsOf(s.TextPixels), mirrored);
  // The width must stay 13 for a second flip to restore the text: 12 - (12 - x) is x again.
  EXPECT_EQ(s.Picture25.Width(), 13);
  EXPECT_EQ(s.Picture16.Width(), 13);
  SSCommand2_Click(s, host);
  EXPECT_EQ(PositionsOf(s.TextPixels), entered);
}

TEST_F(TextTool, ApplyWritesExactlyTheRecordedPixelsInTheMatchedColour) {
  Paint(MakeRgb(250, 20, 30));
  Enter("AB");
  s.TextX = 3;
  s.TextY = 2;
  // A painting colour off the palette: the apply matches it to the red entry.
  s.PaintColor = MakeRgb(247, 22, 31);
  const std::vector<std::int16_t> before = s.SkinIndex;
  const int repaints = host.Repaints;
  SSCommand3_Click(s, host);
  // The match is also written back: the painting colour and the current index now name the entry
  // that was used.
  EXPECT_EQ(s.PaintColor, MakeRgb(250, 20, 30));
  EXPECT_EQ(s.CurrentIndex, 200);
  for (int y = 0; y < s.SkinHeight; ++y)
    for (int x = 0; x < s.SkinWidth; ++x) {
      // Recorded columns 1..7 moved by TextX = 3 give 4..10, with the gap 4 at 7; rows 1..5 moved
      // by TextY = 2 give 3..7.
      const bool text = (x >= 4 && x <= 10 && x != 7) && y >= 3 && y <= 7;
      const std::size_t i = static_cast<std::size_t>(y) * s.SkinWidth + x;
      EXPECT_EQ(s.SkinIndex[i], text ? 200 : before[i]) << x << "," << y;
    }
  ExpectScreenMatchesFile();
  EXPECT_GT(host.Repaints, repaints);
}

TEST_F(TextTool, ApplyNearAnEdgeIsClippedThereAndNeverReachesTheNextRow) {
  // Entered once for all the cases: an apply must leave the record as it is, or the later
  // positions would have nothing to write.
  Enter("ABC");  // columns 1..11, rows 1..5
  struct Case {
    std::int64_t x, y;
  };
  // At x = 20 only text columns 1..3 fit, on 21..23. Column 5 would be x = 25, which in a row by
  // row array is column 1 of the next row. The negative positions test the left and top edges in
  // the same way, and the last case crosses two edges at once.
  for (const Case c : {Case{20, 4}, Case{-5, 4}, Case{4, 13}, Case{4, -4}, Case{22, 13}}) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    // A uniform skin for each case removes the previous text and makes any stray pixel stand out
    // against index 3.
    testing::PutSkin(s, 24, 16, [](int, int) { return 3; });
    s.TextX = c.x;
    s.TextY = c.y;
    SSCommand3_Click(s, host);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 24; ++x) {
        const std::int64_t tx = x - c.x, ty = y - c.y;
        const bool text = tx >= 1 && tx <= 11 && tx % 4 != 0 && ty >= 1 && ty <= 5;
        ASSERT_EQ(*s.IndexAt(x, y), text ? 200 : 3) << x << "," << y;
      }
    ExpectScreenMatchesFile();
  }
}

TEST_F(TextTool, ApplyPastTheLastColumnOrRowOfTheLargestSkinsSetsEveryPointInside) {
  // Positions past 32767 are skipped, and every point inside is still set, also those recorded
  // after the first point outside (the record runs column by column, down each column).
  struct Case {
    int w, h;
    std::int64_t x, y;
  };
  // The first case leaves only text column 1 inside, on the last skin column; the second leaves
  // rows 1 and 2, on the last two skin rows.
  for (const Case c : {Case{kMaxSkinSide, 8, kMaxSkinSide - 2, 0}, Case{8, kMaxSkinSide, 0, kMaxSkinSide - 3}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    testing::PutSkin(s, c.w, c.h, [](int, int) { return 3; });
    Enter("A");  // columns 1..3, rows 1..5
    s.TextX = c.x;
    s.TextY = c.y;
    SSCommand3_Click(s, host);
    int set = 0;
    // Only a window around the text is compared, from 2 before its position to 9 after it, cut at
    // the skin's edges, rather than the whole long skin.
    for (std::int64_t y = std::max<std::int64_t>(0, c.y - 2); y < c.h && y < c.y + 10; ++y)
      for (std::int64_t x = std::max<std::int64_t>(0, c.x - 2); x < c.w && x < c.x + 10; ++x) {
        const std::int64_t tx = x - c.x, ty = y - c.y;
        const bool text = tx >= 1 && tx <= 3 && ty >= 1 && ty <= 5;
        EXPECT_EQ(*s.IndexAt(x, y), text ? 200 : 3) << x << "," << y;
        set += text;
      }
    // One column of five rows is 5 points in the wide skin; three columns of two rows are 6 in the
    // tall one. The count shows that the window did hold the text.
    EXPECT_EQ(set, c.w > c.h ? 5 : 6);
    EXPECT_EQ(*s.IndexAt(0, 0), 3);
  }
}

TEST_F(TextTool, StyleKeysToggleTheirStyleAloneAndShowTheirButton) {
  struct Case {
    void (*command)(EditorState&, Host&);
    // A pointer to member lets the same steps set and read whichever style the case names.
    bool FontChoice::*style;
    int button;
  };
  for (const Case c : {Case{tbBold_Click, &FontChoice::Bold, 11}, Case{tbItalic_Click, &FontChoice::Italic, 12},
                       Case{tbUnderline_Click, &FontChoice::Underline, 13}}) {
    SCOPED_TRACE(c.button);
    s.TextFont = FontChoice{"DejaVu Sans", 8.25, false, false, false};
    // Every other style on, to see that the key leaves them alone.
    for (bool FontChoice::*other : {&FontChoice::Bold, &FontChoice::Italic, &FontChoice::Underline})
      if (other != c.style) s.TextFont.*other = true;
    c.command(s, host);
    EXPECT_TRUE(s.TextFont.*c.style);
    // The button must follow the style in both directions, so it is checked after the key turns
    // the style on and again after it turns it off.
    EXPECT_TRUE(host.ToolbarPressed.at(c.button));
    for (bool FontChoice::*other : {&FontChoice::Bold, &FontChoice::Italic, &FontChoice::Underline}) {
      if (other != c.style) {
        EXPECT_TRUE(s.TextFont.*other);
      }
    }
    c.command(s, host);
    EXPECT_FALSE(s.TextFont.*c.style);
    EXPECT_FALSE(host.ToolbarPressed.at(c.button));
  }
}

TEST_F(TextTool, AStyleActsAtTheNextEnterOnly) {
  Enter("AB");
  const Points plain = PositionsOf(s.TextPixels);
  tbBold_Click(s, host);
  EXPECT_EQ(PositionsOf(s.TextPixels), plain);
  // Column 4 is the gap between the plain blocks, at 1..3 and 5..7. It stays black until the next
  // Enter prints the bold blocks, which cover it.
  EXPECT_EQ(s.Picture25.Pixel(4, 1), 0);
  Enter("AB");
  EXPECT_TRUE(renderer.Calls.back().second.Bold);
  EXPECT_GT(s.TextPixels.size(), plain.size());
  EXPECT_EQ(s.Picture25.Pixel(4, 1), s.PaintColor);
}

TEST_F(TextTool, TheFontDialogGivesNameAndSizeOnlyAndACancelChangesNothing) {
  s.TextFont = FontChoice{"DejaVu Sans", 8.25, false, true, false};
  host.FontAnswers.push_back(std::nullopt);
  tbFont_Click(s, host);
  EXPECT_EQ(s.TextFont.Name, "DejaVu Sans");
  EXPECT_EQ(s.TextFont.Size, 8.25);
  EXPECT_EQ(host.FontDialogs, 1);

  // Each style in this answer is the opposite of the current one, so copying any of them from the
  // dialog would fail a check below.
  host.FontAnswers.push_back(FontChoice{"DejaVu Serif", 14, true, false, true});
  tbFont_Click(s, host);
  EXPECT_EQ(s.TextFont.Name, "DejaVu Serif");
  EXPECT_EQ(s.TextFont.Size, 14);
  EXPECT_FALSE(s.TextFont.Bold);
  EXPECT_TRUE(s.TextFont.Italic);
  EXPECT_FALSE(s.TextFont.Underline);
  Enter("A");
  EXPECT_EQ(renderer.Calls.back().second.Name, "DejaVu Serif");
  EXPECT_EQ(renderer.Calls.back().second.Size, 14);
}

TEST_F(TextTool, TheRenderedSizeStaysWithinWhatThePreviewCanShow) {
  struct Case {
    double answered, rendered;
  };
  // Sizes above or below the limits are brought to the nearest limit, while zero and negative
  // answers leave the earlier 8.25 in force.
  for (const Case c :
       {Case{5000, kTextSizeMax}, Case{0.1, kTextSizeMin}, Case{0, 8.25}, Case{-3, 8.25}, Case{72, 72}}) {
    SCOPED_TRACE(c.answered);
    // Reset for each case, so that the 8.25 expected after a refused answer does not depend on the
    // case before.
    s.TextFont.Size = 8.25;
    host.FontAnswers.push_back(FontChoice{"DejaVu Sans", c.answered});
    tbFont_Click(s, host);
    Enter("A");
    // The size is read from what the renderer received, which is the one that has to fit the
    // preview.
    EXPECT_EQ(renderer.Calls.back().second.Size, c.rendered);
  }
}

TEST_F(TextTool, WithoutARendererEnterRecordsNothing) {
  s.Text = nullptr;
  Enter("AB");
  EXPECT_TRUE(s.TextPixels.empty());
  // The preview still shrinks to its empty size, as it does after an empty text.
  EXPECT_EQ(s.Picture25.Width(), 6);
}

TEST_F(TextTool, BothCloseButtonsHideThePanel) {
  for (auto close : {SSCommand1_Click, SSCommand10_Click}) {
    // Shown again on each pass, so that the second button also has a visible panel to hide.
    SetPanelVisible(s, host, Panel::TextPanel, true);
    close(s, host);
    EXPECT_FALSE(host.PanelVisible.at(Panel::TextPanel));
    // Visibility is held twice, by the host and in the editor's own layout, and the two must
    // agree.
    EXPECT_FALSE(s.Layout(Panel::TextPanel).Visible);
  }
}

}  // namespace
}  // namespace tessaly
