// The rectangle tool through the canvas events: the rubber band, the outline, filled and gradient
// rectangles, effect drags, the band's hygiene, and the rectangle and gradient commands.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "canvas/tools/box_tool.h"
#include "canvas/tools/paint_tools.h"
#include "document/current_colour.h"
#include "document/skin_pixels.h"
#include "document/undo.h"
#include "paint_fixture.h"

namespace tessaly {
namespace {

using paint::Changed;
using paint::ScreenIsFile;

std::set<std::pair<int, int>> Border(int x1, int y1, int x2, int y2) {
  std::set<std::pair<int, int>> out;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (x == x1 || x == x2 || y == y1 || y == y2) out.insert({x, y});
  return out;
}

std::set<std::pair<int, int>> Filled(int x1, int y1, int x2, int y2) {
  std::set<std::pair<int, int>> out;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) out.insert({x, y});
  return out;
}

struct Rectangles : paint::Painting {
  // The canvas shows picture1 and nothing else (no band, no trace of one).
  ::testing::AssertionResult CanvasShowsOnlyTheSkin() {
    for (int y = 0; y < s.Picture7.Height(); ++y)
      for (int x = 0; x < s.Picture7.Width(); ++x) {
        const RgbColor skin = s.picture1.Pixel(static_cast<int>(x / s.ZoomX), static_cast<int>(y / s.ZoomY));
        if (s.Picture7.Point(x, y) != skin)
          return ::testing::AssertionFailure() << "canvas " << x << "," << y << " shows " << s.Picture7.Point(x, y);
      }
    return ::testing::AssertionSuccess();
  }
  // A drag from skin point a to skin point b at zoom 1 (pixel centres).
  void DragBox(std::pair<int, int> a, std::pair<int, int> b) {
    Press(a.first + 0.5, a.second + 0.5);
    Drag((a.first + b.first) / 2 + 0.5, (a.second + b.second) / 2 + 0.5);
    Drag(b.first + 0.5, b.second + 0.5);
    Release(b.first + 0.5, b.second + 0.5);
  }
};

// Which pixels a rectangle covers, however it is dragged: from any corner to the opposite one.
TEST_F(Rectangles, OutlineFilledAndGradientRectanglesCoverTheSamePixelsFromEveryCorner) {
  struct Shape {
    const char* what;
    void (*choose)(EditorState&, Host&);
    std::set<std::pair<int, int>> pixels;
  } shapes[] = {
      {"outline", &mRect_Click, Border(4, 5, 12, 9)},
      {"filled", &SSCommand29_Click, Filled(4, 5, 12, 9)},
      {"gradient", &Grf_Click, Filled(4, 5, 12, 9)},
  };
  const std::pair<std::pair<int, int>, std::pair<int, int>> drags[] = {
      {{4, 5}, {12, 9}}, {{12, 9}, {4, 5}}, {{12, 5}, {4, 9}}, {{4, 9}, {12, 5}}};
  for (const Shape& shape : shapes)
    for (const auto& [from, to] : drags) {
      SCOPED_TRACE(::testing::Message() << shape.what << " from " << from.first << "," << from.second);
      Load(20, 16, [](int, int) { return 30; });
      shape.choose(s, host);
      Colour(200, 200, 200);
      const auto before = s.SkinIndex;
      DragBox(from, to);
      EXPECT_EQ(Changed(s, before), shape.pixels);
      EXPECT_EQ(IndexAt(4, 5), 200);
      EXPECT_EQ(s.AreaX1, 4);  // the corners are left ordered
      EXPECT_EQ(s.AreaY2, 9);
      EXPECT_TRUE(ScreenIsFile(s));
      EXPECT_TRUE(CanvasShowsOnlyTheSkin());
      EXPECT_FALSE(s.BandActive);
      EXPECT_EQ(s.BandEndX, -1);
    }
}

TEST_F(Rectangles, TheOutlineOfTheSpecsExampleChangesTwelvePixelsAndTheBandLeavesNoTrace) {
  Load(10, 10, [](int, int) { return 30; });
  Zoom_Step(s, host, true);  // zoom 2, so that the press at (2, 3) passes the edge guard
  mRect_Click(s, host);
  Colour(90, 90, 90);
  const auto before = s.SkinIndex;
  Press(2 * 2 + 1, 2 * 3 + 1);
  Drag(2 * 4 + 1, 2 * 4 + 1);
  // Mid-drag: the band is on the canvas, never in picture1 or SkinIndex.
  EXPECT_EQ(s.SkinIndex, before);
  EXPECT_EQ(s.picture1.Pixel(4, 3), MakeRgb(30, 30, 30));
  EXPECT_EQ(s.Picture7.Point(2 * 4 + 1, 2 * 3), MakeRgb(30, 30, 30) ^ 0xFFFFFF);
  EXPECT_TRUE(s.BandActive);
  Drag(2 * 6 + 1, 2 * 5 + 1);
  EXPECT_EQ(s.Picture7.Point(2 * 4, 2 * 4), MakeRgb(30, 30, 30));  // the previous band is gone
  Release(2 * 6 + 1, 2 * 5 + 1);
  EXPECT_EQ(Changed(s, before), Border(2, 3, 6, 5));
  EXPECT_EQ(Changed(s, before).size(), 12u);
  EXPECT_TRUE(CanvasShowsOnlyTheSkin());
  EXPECT_TRUE(ScreenIsFile(s));
}

// Nothing happens without a drag that the rectangle tool started: a press and release without a
// move; a press the edge guard refused; a stroke of another tool that became "Box" mid-way; the
// circle tool.
TEST_F(Rectangles, NothingIsDrawnWithoutADragTheToolStarted) {
  struct Case {
    const char* what;
    std::function<void(Rectangles&)> events;
  } cases[] = {
      {"press and release",
       [](Rectangles& t) {
         t.Press(5.5, 5.5);
         t.Release(5.5, 5.5);
       }},
      {"press refused near the edge after an earlier drag",
       [](Rectangles& t) {
         t.DragBox({4, 4}, {8, 8});
         Undo_Click(t.s, t.host);
         t.Press(1.5, 10.5);  // within 3 units of the left edge
         t.Drag(12.5, 12.5);
         t.Release(12.5, 12.5);
       }},
      {"a pencil stroke that becomes a rectangle drag",
       [](Rectangles& t) {
         paint::UsePencil(t.s, t.host);
         t.Colour(30, 30, 30);  // the pencil paints what is there
         t.Press(5.5, 5.5);
         mFrect_Click(t.s, t.host);  // Ctrl+R with the button held
         t.Drag(12.5, 12.5);
         t.Release(12.5, 12.5);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(16, 16, [](int, int) { return 30; });
    mRect_Click(s, host);
    Colour(200, 200, 200);
    const auto before = s.SkinIndex;
    c.events(*this);
    EXPECT_EQ(s.SkinIndex, before);
    EXPECT_FALSE(s.Picture7.HasBand());
    EXPECT_TRUE(CanvasShowsOnlyTheSkin());
  }
}

// The band never outlives its drag: an Undo, another tool, a load, or a new press with another
// button end it. Nothing of it is left on the canvas, in the undo snapshot or in the skin, and the
// next rectangle drag draws exactly its own rectangle.
TEST_F(Rectangles, TheBandEndsWithUndoAToolChangeALoadOrAnotherPressAndLeavesNoGhost) {
  struct Case {
    const char* what;
    std::function<void(Rectangles&)> interrupt;
    std::set<std::pair<int, int>> drawn;  // by the move and release after the interruption
  } cases[] = {
      {"undo", [](Rectangles& t) { Undo_Click(t.s, t.host); }, {}},
      {"pencil chosen: the move paints", [](Rectangles& t) { paint::UsePencil(t.s, t.host); }, {{12, 12}}},
      {"skin replaced", [](Rectangles& t) { On_Skin_Replaced(t.s); }, {}},
      // The middle press anchors a drag of its own, from (9, 9).
      {"middle press", [](Rectangles& t) { Picture7_MouseDown(t.s, t.host, kMiddleButton, 0, 9.5, 9.5); },
       Border(9, 9, 12, 12)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(16, 16, [](int, int) { return 30; });
    mRect_Click(s, host);
    Colour(200, 200, 200);
    const auto before = s.SkinIndex;
    Press(3.5, 3.5);
    Drag(7.5, 7.5);
    c.interrupt(*this);
    Drag(12.5, 12.5);
    EXPECT_TRUE(s.picture1.Pixel(3, 3) == MakeRgb(30, 30, 30)) << "the band is never drawn into picture1";
    Release(12.5, 12.5);
    EXPECT_FALSE(s.Picture7.HasBand());
    EXPECT_TRUE(CanvasShowsOnlyTheSkin());
    EXPECT_EQ(Changed(s, before), c.drawn);
    // The next rectangle is the one dragged, nothing from before.
    mRect_Click(s, host);
    const auto after = s.SkinIndex;
    DragBox({5, 5}, {7, 6});
    EXPECT_EQ(Changed(s, after), Border(5, 5, 7, 6));
    EXPECT_TRUE(CanvasShowsOnlyTheSkin());
    EXPECT_TRUE(ScreenIsFile(s));
  }
}

// A move with the left and the right button held moves the pointer's corner but not the band; the
// release draws the rectangle the band shows.
TEST_F(Rectangles, TheReleaseDrawsTheRectangleTheBandShows) {
  Load(16, 16, [](int, int) { return 30; });
  mRect_Click(s, host);
  Colour(200, 200, 200);
  const auto before = s.SkinIndex;
  Press(3.5, 3.5);
  Drag(8.5, 6.5);
  Picture7_MouseMove(s, host, kLeftButton | kRightButton, 0, 13.5, 13.5);
  EXPECT_EQ(s.AreaX2, 13);
  Release(13.5, 13.5);
  EXPECT_EQ(Changed(s, before), Border(3, 3, 8, 6));
}

// The commit resets the band before "Refresh Image" processes events: a press and a move handled
// during that pump start a drag of their own, which keeps its band and draws on its release.
TEST_F(Rectangles, ADragStartedWhileTheCommitProcessesEventsSurvivesIt) {
  Load(20, 20, [](int, int) { return 30; });
  mRect_Click(s, host);
  Colour(200, 200, 200);
  bool injected = false;
  host.OnProcessEvents = [&] {
    if (injected) return;
    injected = true;
    Press(10.5, 10.5);
    Drag(14.5, 15.5);
  };
  const auto before = s.SkinIndex;
  DragBox({3, 3}, {6, 6});
  ASSERT_TRUE(injected);
  EXPECT_TRUE(s.BandActive);
  EXPECT_TRUE(s.DragStarted);
  EXPECT_EQ(s.BandEndX, 14);
  EXPECT_EQ(s.Picture7.Point(12.5, 10.5), MakeRgb(30, 30, 30) ^ 0xFFFFFF);  // its band is shown
  Release(14.5, 15.5);
  std::set<std::pair<int, int>> both = Border(3, 3, 6, 6);
  for (const auto& p : Border(10, 10, 14, 15)) both.insert(p);
  EXPECT_EQ(Changed(s, before), both);
  EXPECT_TRUE(CanvasShowsOnlyTheSkin());
}

// A drag that ends far beyond a zoomed-out canvas: only the part on the skin is visited (a loop
// over the whole rectangle would never end), for outlines and gradients alike.
TEST_F(Rectangles, AFarDragOnAZoomedOutCanvasDrawsOnlyTheSkinPart) {
  for (void (*choose)(EditorState&, Host&) : {&mRect_Click, &Grf_Click}) {
    Load(256, 256, [](int, int) { return 30; });
    for (int i = 0; i < 3; ++i) Zoom_Step(s, host, false);  // zoom 1/8: the canvas is 32 x 32
    ASSERT_EQ(s.ZoomX, 0.125);
    choose(s, host);
    Colour(200, 200, 200);
    const auto before = s.SkinIndex;
    Press(3.5, 3.5);  // skin (28, 28)
    Drag(3e6, -2e6);  // 2.4e7 columns to the right, 1.6e7 rows above
    Release(3e6, -2e6);
    std::set<std::pair<int, int>> expected;
    if (choose == &mRect_Click) {
      for (int y = 0; y <= 28; ++y) expected.insert({28, y});   // the left edge
      for (int x = 28; x < 256; ++x) expected.insert({x, 28});  // the bottom edge
    } else {
      expected = Filled(28, 0, 255, 28);
    }
    EXPECT_EQ(Changed(s, before), expected);
    EXPECT_TRUE(ScreenIsFile(s));
  }
}

// The column loop of a filled rectangle as it reads: colour, match, step; what the clipped fill
// must reproduce, pixels and end state alike.
struct LiteralFill {
  std::map<std::pair<std::int64_t, std::int64_t>, std::pair<RgbColor, int>> pixels;
  RgbColor work = 0;
  int index = 0;
  RgbColor best = 0;
};
LiteralFill LiteralGradient(EditorState& s, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
  LiteralFill out;
  s.WorkColor = s.PaintColor;
  Temp_Color_Check(s);
  s.PaintColor = s.WorkColor;
  std::int64_t step = static_cast<std::int64_t>(std::floor((x2 - x1) / 16.0 + 0.5));
  if (step == 0) step = 1;
  const int delta = s.GradientDark ? -10 : 10;
  s.WorkColor = s.PaintColor;
  int counter = 0;
  for (std::int64_t x = x1; x <= x2; ++x) {
    for (std::int64_t y = y1; y <= y2; ++y)
      if (SkinHas(s, x, y)) out.pixels[{x, y}] = {s.WorkColor, s.CurrentIndex};
    if (!s.BoxGradient) continue;
    if (++counter != step) continue;
    counter = 0;
    int r = s.WorkColor % 256, g = (s.WorkColor & 0xFF00FF00) / 256, b = (s.WorkColor & 0xFF0000) / 65536;
    r += delta;
    if (r > 255 || r < 0) r = s.PaintColor % 256;
    g += delta;
    if (g > 255 || g < 0) g = (s.PaintColor & 0xFF00FF00) / 256;
    b += delta;
    if (b > 255 || b < 0) b = (s.PaintColor & 0xFF0000) / 65536;
    s.WorkColor = r + 256 * g + 65536 * b;
    Temp_Color_Check(s);
  }
  out.work = s.WorkColor;
  out.index = s.CurrentIndex;
  out.best = s.MatchBestColor;
  return out;
}

// The gradient's bands: step = floor(width / 16 + 0.5) columns (at least 1), each band 10 lighter
// or darker, matched; a channel leaving 0..255 jumps back to the start's. Every case agrees with
// the literal column loop, also when the rectangle reaches beyond the skin.
TEST_F(Rectangles, GradientBandsFollowTheStepTableAndTheLiteralColumnLoop) {
  // A palette of greys with a few colours, so that some steps land on the same entry again.
  palette = [](int n) {
    if (n == 200) return MakeRgb(50, 5, 50);
    if (n == 201) return MakeRgb(40, 5, 40);
    if (n % 3 == 1 && n > 150 && n < 200) return MakeRgb(n, n / 2, 255 - n);
    return MakeRgb(n, n, n);
  };
  struct Case {
    const char* what;
    RgbColor paint;
    bool dark;
    std::int64_t x1, y1, x2, y2;
    int step;                       // columns per band
    std::vector<RgbColor> columns;  // colours of the first columns (row y1), when given
  } cases[] = {
      {"32 wide: a band every 2 columns",
       MakeRgb(90, 90, 90),
       false,
       0,
       2,
       31,
       4,
       2,
       {MakeRgb(90, 90, 90), MakeRgb(90, 90, 90), MakeRgb(100, 100, 100), MakeRgb(100, 100, 100),
        MakeRgb(110, 110, 110)}},
      {"8 wide: a band every column",
       MakeRgb(90, 90, 90),
       false,
       3,
       3,
       10,
       3,
       1,
       {MakeRgb(90, 90, 90), MakeRgb(100, 100, 100), MakeRgb(110, 110, 110)}},
      {"dark from green 5: green jumps back",
       MakeRgb(50, 5, 50),
       true,
       2,
       2,
       9,
       5,
       1,
       {MakeRgb(50, 5, 50), MakeRgb(40, 5, 40)}},
      {"light to the top: 250 goes back",
       MakeRgb(240, 240, 240),
       false,
       0,
       0,
       5,
       1,
       1,
       {MakeRgb(240, 240, 240), MakeRgb(250, 250, 250), MakeRgb(240, 240, 240)}},
      {"beyond the skin on both sides", MakeRgb(60, 60, 60), true, -30, 6, 70, 9, 6, {}},
      {"far left of the skin", MakeRgb(120, 120, 120), false, -5000, 1, 20, 2, 314, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(40, 12, [](int, int) { return 30; });
    Grf_Click(s, host);
    s.GradientDark = c.dark;
    // The reference runs first, from the same state.
    s.PaintColor = c.paint;
    const RgbColor work = s.WorkColor, best = s.MatchBestColor;
    const int index = s.CurrentIndex;
    const LiteralFill literal = LiteralGradient(s, c.x1, c.y1, c.x2, c.y2);
    s.WorkColor = work, s.MatchBestColor = best, s.CurrentIndex = index;
    s.PaintColor = c.paint;
    s.AreaX1 = c.x1, s.AreaY1 = c.y1, s.AreaX2 = c.x2, s.AreaY2 = c.y2;
    const auto before = s.SkinIndex;
    Commit_Rectangle(s, host);
    std::int64_t step = static_cast<std::int64_t>(std::floor((c.x2 - c.x1) / 16.0 + 0.5));
    EXPECT_EQ(std::max<std::int64_t>(step, 1), c.step);
    for (std::size_t i = 0; i < c.columns.size(); ++i)
      EXPECT_EQ(s.picture1.Pixel(static_cast<int>(c.x1 + i), static_cast<int>(c.y1)), c.columns[i]) << "column " << i;
    for (const auto& [p, v] : literal.pixels) {
      ASSERT_EQ(s.picture1.Pixel(static_cast<int>(p.first), static_cast<int>(p.second)), v.first)
          << p.first << "," << p.second;
      ASSERT_EQ(IndexAt(static_cast<int>(p.first), static_cast<int>(p.second)), v.second) << p.first << "," << p.second;
    }
    EXPECT_EQ(Changed(s, before).size() <= literal.pixels.size(), true);
    EXPECT_EQ(s.WorkColor, literal.work);
    EXPECT_EQ(s.CurrentIndex, literal.index);
    EXPECT_EQ(s.MatchBestColor, literal.best);
    EXPECT_TRUE(ScreenIsFile(s));
  }
}

// Effect drags: the release applies the effect named by AreaAction to the rectangle the band
// showed, ordered, and draws no rectangle.
TEST_F(Rectangles, AnEffectDragAppliesTheEffectToTheBandsRectangleAndDrawsNoRectangle) {
  for (const AreaEffectRow& row : kAreaEffects) {
    SCOPED_TRACE(row.Name);
    Load(20, 20, [](int, int) { return 30; });
    s.CurrentTool = ToolMode::Box;
    s.AreaAction = row.Effect;
    std::vector<std::string> runs;
    s.Tools.AreaEffectFor(row.Effect) = [&](EditorState& st, Host&) {
      runs.push_back(std::to_string(st.AreaX1) + "," + std::to_string(st.AreaY1) + "-" + std::to_string(st.AreaX2) +
                     "," + std::to_string(st.AreaY2) + (st.Picture7.HasBand() ? " band" : ""));
    };
    const auto before = s.SkinIndex;
    DragBox({12, 9}, {4, 5});
    EXPECT_EQ(runs, std::vector<std::string>{"4,5-12,9"});
    EXPECT_EQ(s.SkinIndex, before);
    EXPECT_FALSE(s.BandActive);
    EXPECT_TRUE(CanvasShowsOnlyTheSkin());
  }
  // No effect registered under the name: the band goes all the same, and nothing is drawn.
  Load(20, 20, [](int, int) { return 30; });
  s.CurrentTool = ToolMode::Box;
  s.AreaAction = AreaEffect::Sharp;
  s.Tools.AreaEffects = {};
  const auto before = s.SkinIndex;
  DragBox({4, 4}, {9, 9});
  EXPECT_EQ(s.SkinIndex, before);
  EXPECT_TRUE(CanvasShowsOnlyTheSkin());
}

TEST_F(Rectangles, RectangleCommandsSetTheToolShapeAndCaption) {
  struct Case {
    const char* item;
    ToolMode tool;
    bool filled;
    int gradient;         // -1: kept as it was
    const char* caption;  // nullptr: kept
  } cases[] = {
      {"mRect", ToolMode::Box, false, -1, nullptr},           {"mFrect", ToolMode::Box, true, -1, nullptr},
      {"Grf", ToolMode::Box, true, 1, "Gradient Fill"},       {"SSCommand17", ToolMode::Box, true, 1, "Gradient Fill"},
      {"SSCommand28", ToolMode::Box, false, -1, "Rectangle"}, {"SSCommand29", ToolMode::Box, true, 0, "Rectangle Fill"},
  };
  CommandList rows = RectangleDefinition().Commands;
  for (const Case& c : cases)
    for (bool gradient_before : {false, true}) {
      SCOPED_TRACE(c.item);
      const auto row = std::find_if(rows.begin(), rows.end(), [&](const CommandRow& r) { return r.Item == c.item; });
      ASSERT_NE(row, rows.end());
      testing::StartedEditor st;
      testing::ScriptedHost h;
      st.AreaAction = AreaEffect::BlurA;
      st.BoxGradient = gradient_before;
      st.BoxFilled = !c.filled;
      row->Run(st, h);
      EXPECT_EQ(st.CurrentTool, c.tool);
      EXPECT_EQ(st.AreaAction, AreaEffect::None);
      EXPECT_EQ(st.BoxFilled, c.filled);
      EXPECT_EQ(st.BoxGradient, c.gradient < 0 ? gradient_before : c.gradient == 1);
      if (c.caption)
        EXPECT_EQ(h.ControlText[Field::ToolCaption], c.caption);
      else
        EXPECT_EQ(h.ControlText.count(Field::ToolCaption), 0u);
      EXPECT_FALSE(h.PanelVisible.at(Panel::BrushOptions));
    }
}

// "&Dark" and "&Light" both swap the direction, each judging by the marks: "&Light" is marked at
// the start, so "&Dark" chosen twice leaves the gradient light.
TEST_F(Rectangles, EitherGradientItemSwapsTheDirection) {
  struct Case {
    std::vector<void (*)(EditorState&, Host&)> items;
    bool dark;
  } cases[] = {
      {{&gd_Click}, true}, {{&gd_Click, &gd_Click}, false}, {{&gl_Click}, true}, {{&gd_Click, &gl_Click}, false}};
  for (const Case& c : cases) {
    testing::StartedEditor st;
    testing::ScriptedHost h;
    EXPECT_TRUE(st.IsChecked(MenuMark::GradientLight));
    for (auto item : c.items) item(st, h);
    EXPECT_EQ(st.GradientDark, c.dark);
    EXPECT_EQ(h.MenuChecked[MenuMark::GradientDark], c.dark);
    EXPECT_EQ(h.MenuChecked[MenuMark::GradientLight], !c.dark);
  }
}

}  // namespace
}  // namespace tessaly
