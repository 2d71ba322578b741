// The pixel and brush tools through the canvas events: pencil, paint brush, tint, blur and air
// brushes, eye-dropper, palette marker, brush size, and the commands that choose them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "canvas/palette_marker.h"
#include "canvas/tools/paint_tools.h"
#include "document/undo.h"
#include "paint_fixture.h"

namespace tessaly {
namespace {

using paint::Changed;
using paint::Painting;
using paint::ScreenIsFile;

constexpr RgbColor kRed = MakeRgb(255, 0, 0);

// With View > "One Dab Per Event" the pencil paints where each event is, as it always did.
TEST_F(Painting, PencilSetsOnePixelPerEventThroughTheZoomAndSkipsPointsOffTheSkin) {
  Load(40, 30);
  paint::UsePencil(s, host);
  oneDab_Click(s, host);
  ASSERT_TRUE(s.OneDabPerEvent);
  Zoom_Step(s, host, true);
  Zoom_Step(s, host, true);  // zoom 4: the canvas is 160 x 120
  Colour(100, 101, 99);      // matched to the grey 100
  const auto before = s.SkinIndex;
  Press(4 * 10 + 1, 4 * 7 + 3);
  Drag(4 * 11 + 2, 4 * 7);
  Drag(4 * 31, 4 * 25 + 3.5);
  // Off the canvas with the button held: a column beyond the row must not reach the next row, a row
  // below the skin must not reach the spare elements.
  Drag(-2, 4 * 5);
  Drag(4 * 40 + 1, 4 * 5);
  Drag(4 * 3, 4 * 30 + 1);
  Drag(-1e18, 1e18);
  Release(0, 0);
  EXPECT_EQ(Changed(s, before), (std::set<std::pair<int, int>>{{10, 7}, {11, 7}, {31, 25}}));
  EXPECT_EQ(IndexAt(11, 7), 100);
  EXPECT_EQ(s.picture1.Pixel(31, 25), MakeRgb(100, 100, 100));
  EXPECT_EQ(s.Picture7.Point(4 * 31 + 3, 4 * 25 + 3), MakeRgb(100, 100, 100));  // the canvas shows it
  EXPECT_TRUE(std::equal(s.SkinIndex.begin() + 40 * 30, s.SkinIndex.end(), before.begin() + 40 * 30));
  EXPECT_TRUE(ScreenIsFile(s));
  // The stroke is one undo step.
  Undo_Click(s, host);
  EXPECT_EQ(s.SkinIndex, before);
}

// The protected colour: the pencil and the brush centre judge what the canvas shows under the
// pointer (so an overlay line counts), the brush's neighbours what picture1 holds there.
TEST_F(Painting, TheProtectedColourIsLeftAloneByThePencilAndExactlyThoseBrushPixelsThatShowIt) {
  const int red_index = 250;
  palette = [&](int n) { return n == red_index ? kRed : MakeRgb(n, n, n); };
  // Red at (11, 10), (9, 9) and (10, 11); grey elsewhere.
  Load(30, 30, [&](int x, int y) {
    const bool red = (x == 11 && y == 10) || (x == 9 && y == 9) || (x == 10 && y == 11) || (x == 20 && y == 20);
    return red ? red_index : 50;
  });
  s.MaskColor = kRed;
  Colour(200, 200, 200);

  struct Case {
    const char* tool;
    void (*choose)(EditorState&, Host&);
    std::set<std::pair<int, int>> painted;
  } cases[] = {
      {"pencil on red", &paint::UsePencil, {}},
      {"paint brush around red", &paint::UseSolidBrush, {{10, 10}, {9, 10}, {10, 9}, {9, 11}, {11, 9}, {11, 11}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    Load(30, 30, [&](int x, int y) {
      const bool red = (x == 11 && y == 10) || (x == 9 && y == 9) || (x == 10 && y == 11) || (x == 20 && y == 20);
      return red ? red_index : 50;
    });
    c.choose(s, host);
    const auto before = s.SkinIndex;
    const double x = s.CurrentTool == ToolMode::Draw ? 20.5 : 10.5, y = s.CurrentTool == ToolMode::Draw ? 20.5 : 10.5;
    Hover(x, y);
    Press(x, y);
    EXPECT_EQ(Changed(s, before), c.painted);
    EXPECT_TRUE(ScreenIsFile(s));
  }

  // An overlay line over a grey pixel, drawn in the protected colour: the canvas shows red there, so
  // the pencil and the brush centre leave the grey pixel alone.
  for (void (*choose)(EditorState&, Host&) : {&paint::UsePencil, &paint::UseSolidBrush}) {
    Load(30, 30, [](int, int) { return 50; });
    choose(s, host);
    Hover(15.5, 15.5);
    s.Picture7.Line(15, 15, 15, 15, kRed);
    const auto before = s.SkinIndex;
    Picture7_MouseMove(s, host, kLeftButton, 0, 15.5, 15.5);
    EXPECT_EQ(Changed(s, before).count({15, 15}), 0u);
  }
  // With the mask off, red is painted over like any colour.
  s.MaskColor.reset();
  Load(30, 30, [&](int, int) { return red_index; });
  paint::UsePencil(s, host);
  Press(12, 12);
  EXPECT_EQ(IndexAt(12, 12), 200);
}

// The brush is centred on the point the last movement left; at column 0 its left neighbours are
// off the skin and the last pixel of the row above keeps its colour and index.
TEST_F(Painting, PaintBrushCentresOnTheLastMovementAndStopsAtTheSkinsEdge) {
  Load(20, 20);
  paint::UseSolidBrush(s, host);
  Colour(7, 7, 7);
  Hover(0.5, 10.5);  // the pointer passes over column 0 ...
  const auto before = s.SkinIndex;
  Picture7_MouseDown(s, host, kLeftButton, 0, 15, 15);  // ... and the press comes elsewhere
  EXPECT_EQ(Changed(s, before), (std::set<std::pair<int, int>>{{0, 9}, {1, 9}, {0, 10}, {1, 10}, {0, 11}, {1, 11}}));
  EXPECT_EQ(s.SkinIndex[9 * 20 - 1], before[9 * 20 - 1]);    // (19, 8): last pixel of the row above
  EXPECT_EQ(s.SkinIndex[11 * 20 - 1], before[11 * 20 - 1]);  // (19, 10)
  for (int y = 9; y <= 11; ++y) EXPECT_EQ(IndexAt(1, y), 7);
  // A move paints around the point it reaches.
  Drag(5.5, 5.5);
  for (int y = 4; y <= 6; ++y)
    for (int x = 4; x <= 6; ++x) EXPECT_EQ(IndexAt(x, y), 7) << x << "," << y;
  EXPECT_TRUE(ScreenIsFile(s));
}

// The shaded brush: edge neighbours in the first shade, corners in the second, found among the
// palette cells after ("Dark", dPaint) or before ("Light", lPaint) the painting colour's cell,
// skipping cells of the same colour, never past entry 0 or 255; every pixel stores the index of the
// colour it shows.
TEST_F(Painting, ShadedBrushPaintsTheNeighbouringCellsColoursWithTheirOwnIndices) {
  // Entries 100..103 are grey 100 (the painting colour), 104 and 105 grey 140, 106 grey 150;
  // 97 grey 60, 98 and 99 grey 70 (which entries 60 and 70 show too, and being lower they are the
  // indices those colours are stored with). Entry 255 is the last cell; entry 0 the first.
  palette = [](int n) {
    if (n >= 100 && n <= 103) return MakeRgb(100, 100, 100);
    if (n == 104 || n == 105) return MakeRgb(140, 140, 140);
    if (n == 106) return MakeRgb(150, 150, 150);
    if (n == 97) return MakeRgb(60, 60, 60);
    if (n == 98 || n == 99) return MakeRgb(70, 70, 70);
    if (n == 254) return MakeRgb(1, 2, 3);
    return MakeRgb(n, n, n);
  };
  struct Case {
    ToolMode tool;
    RgbColor paint;
    RgbColor edge, corner;
    int edge_index, corner_index;
  } cases[] = {
      {ToolMode::dPaint, MakeRgb(100, 100, 100), MakeRgb(140, 140, 140), MakeRgb(150, 150, 150), 104, 106},
      {ToolMode::lPaint, MakeRgb(100, 100, 100), MakeRgb(70, 70, 70), MakeRgb(60, 60, 60), 70, 60},
      // At the last cell nothing follows: both shades are the painting colour.
      {ToolMode::dPaint, MakeRgb(255, 255, 255), MakeRgb(255, 255, 255), MakeRgb(255, 255, 255), 255, 255},
      {ToolMode::dPaint, MakeRgb(253, 253, 253), MakeRgb(1, 2, 3), MakeRgb(255, 255, 255), 254, 255},
      // One cell follows: the corners take the first shade.
      {ToolMode::dPaint, MakeRgb(1, 2, 3), MakeRgb(255, 255, 255), MakeRgb(255, 255, 255), 255, 255},
      // Before the first cell there is nothing.
      {ToolMode::lPaint, MakeRgb(0, 0, 0), MakeRgb(0, 0, 0), MakeRgb(0, 0, 0), 0, 0},
      {ToolMode::lPaint, MakeRgb(1, 1, 1), MakeRgb(0, 0, 0), MakeRgb(0, 0, 0), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << ToolModeName(c.tool) << " from " << c.paint);
    Load(12, 12, [](int, int) { return 30; });
    s.CurrentTool = c.tool;
    s.BrushShaded = true;
    Colour(RedOf(c.paint), GreenOf(c.paint), BlueOf(c.paint));
    Hover(6.5, 6.5);
    Press(6.5, 6.5);
    EXPECT_EQ(s.picture1.Pixel(6, 6), c.paint);
    for (auto [x, y] : {std::pair{7, 6}, {5, 6}, {6, 7}, {6, 5}}) {
      EXPECT_EQ(s.picture1.Pixel(x, y), c.edge) << x << "," << y;
      EXPECT_EQ(IndexAt(x, y), c.edge_index) << x << "," << y;
    }
    for (auto [x, y] : {std::pair{5, 5}, {5, 7}, {7, 5}, {7, 7}}) {
      EXPECT_EQ(s.picture1.Pixel(x, y), c.corner) << x << "," << y;
      EXPECT_EQ(IndexAt(x, y), c.corner_index) << x << "," << y;
    }
    EXPECT_TRUE(ScreenIsFile(s));
  }
}

// The dabs of the tint, blur and air brushes come through the registry; the tools give them their
// rectangle, centre or point, on the press and on every move.
TEST_F(Painting, TintBlurAndAirBrushesHandTheirDabsTheRectangleOrPointUnderThePointer) {
  Load(30, 30);
  std::vector<std::string> dabs;
  s.Tools.TintArea = [&](EditorState& st, Host&) {
    dabs.push_back("tint " + std::to_string(st.AreaX1) + "," + std::to_string(st.AreaY1) + "-" +
                   std::to_string(st.AreaX2) + "," + std::to_string(st.AreaY2));
  };
  s.Tools.BlurBrush = [&](EditorState& st, Host&) {
    dabs.push_back("blur " + std::to_string(st.BrushX) + "," + std::to_string(st.BrushY));
  };
  s.Tools.AirbrushDab = [&](EditorState&, Host&, std::int64_t x, std::int64_t y) {
    dabs.push_back("air " + std::to_string(x) + "," + std::to_string(y));
  };
  struct Case {
    void (*choose)(EditorState&, Host&);
    int brush_side;
    std::vector<std::string> expected;
  } cases[] = {
      {&paint::UseTintBrush, 3, {"tint 9,11-11,13", "tint 14,4-16,6"}},
      {&paint::UseTintBrush, 1, {"tint 10,12-10,12", "tint 15,5-15,5"}},
      {&paint::UseAirbrush, 3, {"air 10,12", "air 15,5"}},
      {[](EditorState& st, Host&) { st.CurrentTool = ToolMode::Blur; }, 1, {"blur 10,12", "blur 15,5"}},
  };
  s.OneDabPerEvent = true;  // one dab per event (joined strokes: JoinedStrokes below)
  for (const Case& c : cases) {
    dabs.clear();
    c.choose(s, host);
    s.BrushSide = c.brush_side;
    Press(10.5, 12.5);
    Drag(15.2, 5.9);
    Release(15.2, 5.9);
    EXPECT_EQ(dabs, c.expected) << ToolModeName(s.CurrentTool) << " size " << c.brush_side;
  }
  // The airbrush leaves a point showing the protected colour alone; the tint and blur brushes do not
  // look at it.
  s.MaskColor = s.Picture7.Point(10.5, 12.5);
  for (auto choose : {&paint::UseAirbrush, &paint::UseTintBrush}) {
    dabs.clear();
    choose(s, host);
    Press(10.5, 12.5);
    EXPECT_EQ(dabs.size(), s.CurrentTool == ToolMode::Air ? 0u : 1u) << ToolModeName(s.CurrentTool);
  }
}

// A dab repaints only the canvas pixels that show what it changed, as the pencil's pixel does: at
// zoom 8 a move of the blur brush or the airbrush damages its square, not the whole view.
TEST_F(Painting, ABrushDabDamagesOnlyTheCanvasPixelsOfItsSquare) {
  Load(64, 64);
  for (int i = 0; i < 3; ++i) Zoom_Step(s, host, true);
  ASSERT_EQ(s.Picture7.Width(), 512);
  s.OneDabPerEvent = true;
  struct Case {
    const char* name;
    ToolMode tool;
    int size_code;
    int reach;  // skin pixels around the centre the dab may change
  } cases[] = {
      {"pencil", ToolMode::Draw, 2, 0},
      {"blur, small", ToolMode::Blur, 1, 1},
      {"blur, large", ToolMode::Blur, 2, 2},
      {"airbrush", ToolMode::Air, 2, 2},
  };
  for (const Case& c : cases) {
    s.CurrentTool = c.tool;
    s.BrushSizeCode = c.size_code;
    Press(8 * 20 + 4, 8 * 20 + 4);
    s.Picture7.TakeDamage();
    Drag(8 * 30 + 4, 8 * 25 + 4);
    const ZoomCanvas::Area damage = s.Picture7.TakeDamage();
    Release(8 * 30 + 4, 8 * 25 + 4);
    EXPECT_FALSE(damage.Empty()) << c.name;
    EXPECT_GE(damage.X, 8 * (30 - c.reach)) << c.name;
    EXPECT_GE(damage.Y, 8 * (25 - c.reach)) << c.name;
    EXPECT_LE(damage.X + damage.W, 8 * (30 + c.reach + 1)) << c.name;
    EXPECT_LE(damage.Y + damage.H, 8 * (25 + c.reach + 1)) << c.name;
    EXPECT_TRUE(ScreenIsFile(s)) << c.name;
  }
}

// The eye-dropper, from its tool and with Shift and the right button: the canvas colour, matched,
// becomes current; fields, marker and swatch follow. Off the canvas there is no colour and nothing
// changes. A continuous pick leaves exactly one cell marked.
TEST_F(Painting, EyeDropperPicksTheNearestPaletteColourAndOffTheCanvasChangesNothing) {
  Load(30, 30);
  EditSurface plain_display = s.Picture2;
  s.picture1.PSet(12, 8, MakeRgb(91, 93, 96));  // not a palette colour: grey 93 is the nearest
  s.Picture7.Repaint();
  paint::UseEyeDropper(s, host);
  Press(12.5, 8.5);
  EXPECT_EQ(s.CurrentColor, MakeRgb(93, 93, 93));
  EXPECT_EQ(s.CurrentIndex, 93);
  EXPECT_EQ(host.ControlText[Field::Red], "93");
  EXPECT_EQ(host.ControlText[Field::Blue], "93");
  EXPECT_EQ(host.ControlColor[Picture::Swatch], MakeRgb(93, 93, 93));
  EXPECT_EQ(s.CurrentRed, 93);
  ASSERT_TRUE(s.CellMarked);
  const PaletteEntry& cell = static_cast<const PaletteTable&>(s.SkinPalette)[93];
  EXPECT_EQ(s.MarkedCellX, cell.CellX);
  EXPECT_EQ(s.MarkedCellY, cell.CellY);

  // Shift and the right button held: every move picks, wherever the tool is; off the canvas nothing.
  const int repaints = host.Repaints;
  const std::uint64_t begun = s.History.StepsBegun();
  paint::UsePencil(s, host);
  Picture7_MouseDown(s, host, kRightButton, kShiftKey, 3.5, 3.5);
  for (double x : {4.5, 9.5, 20.5, -5.0, 40.0, 1e12}) Picture7_MouseMove(s, host, kRightButton, kShiftKey, x, 3.5);
  const RgbColor last = s.picture1.Pixel(20, 3);
  EXPECT_EQ(s.CurrentColor, last);
  EXPECT_EQ(host.ControlColor[Picture::Swatch], last);
  EXPECT_EQ(s.MarkedCellX,
            static_cast<const PaletteTable&>(s.SkinPalette)[static_cast<std::size_t>(IndexAt(20, 3))].CellX);
  EXPECT_EQ(host.Repaints, repaints);  // the pick does not repaint the canvas
  EXPECT_EQ(s.History.StepsBegun(), begun);

  // Exactly one cell differs from the display as drawn, and only on its 11 x 11 border.
  int differing = 0;
  for (int y = 0; y < s.Picture2.Height(); ++y)
    for (int x = 0; x < s.Picture2.Width(); ++x) {
      if (s.Picture2.Pixel(x, y) == plain_display.Pixel(x, y)) continue;
      ++differing;
      const int dx = x - s.MarkedCellX, dy = y - s.MarkedCellY;
      ASSERT_TRUE(dx >= 0 && dx <= 10 && dy >= 0 && dy <= 10 && (dx == 0 || dx == 10 || dy == 0 || dy == 10))
          << x << "," << y;
      EXPECT_EQ(s.Picture2.Pixel(x, y), plain_display.Pixel(x, y) ^ 0xFFFFFF);
    }
  EXPECT_EQ(differing, 40);
  EXPECT_EQ(s.Picture2.Mode, DrawMode::Copy);
}

TEST_F(Painting, APaletteMarkerForAnIndexNoEntryCarriesChangesNothing) {
  Load(10, 10);
  s.CurrentIndex = 40;
  Mark_Palette_Cell(s, host);
  const EditSurface marked = s.Picture2;
  const auto fields = host.ControlText;
  s.CurrentIndex = 700;  // no entry of 0..255 has it
  Mark_Palette_Cell(s, host);
  for (int y = 0; y < marked.Height(); ++y)
    for (int x = 0; x < marked.Width(); ++x) ASSERT_EQ(s.Picture2.Pixel(x, y), marked.Pixel(x, y));
  EXPECT_EQ(host.ControlText, fields);
  // The registry's hook is the same marker (the palette display's own pick uses it).
  ASSERT_TRUE(s.Tools.MarkPaletteCell);
  s.CurrentIndex = 41;
  s.Tools.MarkPaletteCell(s, host);
  EXPECT_EQ(s.MarkedCellX, static_cast<const PaletteTable&>(s.SkinPalette)[41].CellX);
}

// The brush size: each item switches between the sizes by its own check mark in the Options menu;
// the pop-up's items do what the Options items do.
TEST_F(Painting, BrushSizeItemsSwitchByTheirOwnCheckMark) {
  struct Step {
    void (*command)(EditorState&, Host&);
    int side;  // BrushSide afterwards
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"1 Pixels twice returns to 9", {{&p1_Click, 1}, {&p1_Click, 3}}},
      {"9 Pixels while marked selects 1", {{&p9_Click, 1}, {&p9_Click, 3}}},
      {"9 then 1", {{&p9_Click, 1}, {&p1_Click, 3}}},
      {"pop-up 1 Pixels", {{&Pop1_Click, 1}, {&Pop9_Click, 3}, {&Pop9_Click, 1}}},
  };
  for (const Case& c : cases) {
    testing::StartedEditor st;
    testing::ScriptedHost h;
    // The start: "&9 Pixels" marked, neither pop-up item.
    EXPECT_TRUE(st.IsChecked(MenuMark::Brush9));
    EXPECT_FALSE(st.IsChecked(MenuMark::Popup1) || st.IsChecked(MenuMark::Popup9));
    for (const Step& step : c.steps) {
      step.command(st, h);
      const bool one = step.side == 1;
      EXPECT_EQ(st.BrushSide, step.side) << c.what;
      EXPECT_EQ(st.BrushSizeCode, one ? 1 : 2) << c.what;
      EXPECT_EQ(h.MenuChecked[MenuMark::Brush1], one) << c.what;
      EXPECT_EQ(h.MenuChecked[MenuMark::Popup1], one) << c.what;
      EXPECT_EQ(h.MenuChecked[MenuMark::Brush9], !one) << c.what;
      EXPECT_EQ(h.MenuChecked[MenuMark::Popup9], !one) << c.what;
    }
  }
}
}  // namespace
}  // namespace tessaly

namespace tessaly {
namespace {

using Pixels = std::set<std::pair<int, int>>;

// The skin pixels of the lines between successive skin points, by the line's plain rule.
Pixels Polyline(const std::vector<std::pair<int, int>>& points) {
  Pixels out;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const auto [x1, y1] = points[i];
    const auto [x2, y2] = points[i + 1];
    const int n = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    for (int k = 0; k <= n; ++k) {
      auto across = [&](int d) {
        if (n == 0) return 0;
        const int mag = (2 * k * std::abs(d) + n) / (2 * n);
        return d < 0 ? -mag : mag;
      };
      out.insert({x1 + across(x2 - x1), y1 + across(y2 - y1)});
    }
  }
  if (points.size() == 1) out.insert(points[0]);
  return out;
}

struct JoinedStrokes : paint::Painting {};

// Four moves across 30 pixels leave a line, not four dots, at any zoom; a move far off the skin
// paints the part of its line on the skin and returns at once.
TEST_F(JoinedStrokes, ThePencilPaintsTheLineBetweenSuccessivePositions) {
  for (int zoom : {1, 2, 8}) {
    SCOPED_TRACE(zoom);
    Load(40, 30);
    for (int z = 1; z < zoom; z *= 2) Zoom_Step(s, host, true);
    paint::UsePencil(s, host);
    Colour(100, 100, 100);
    const auto before = s.SkinIndex;
    const std::vector<std::pair<int, int>> points = {{4, 5}, {12, 9}, {20, 4}, {28, 18}, {34, 6}};
    auto at = [&](std::pair<int, int> p) { return std::pair{(p.first + 0.5) * zoom, (p.second + 0.5) * zoom}; };
    Press(at(points[0]).first, at(points[0]).second);
    for (std::size_t i = 1; i < points.size(); ++i) Drag(at(points[i]).first, at(points[i]).second);
    Release(at(points.back()).first, at(points.back()).second);
    EXPECT_EQ(paint::Changed(s, before), Polyline(points));
    EXPECT_TRUE(paint::ScreenIsFile(s));
  }
  Load(40, 30);
  paint::UsePencil(s, host);
  Colour(100, 100, 100);
  const auto before = s.SkinIndex;
  Press(10.5, 10.5);
  Drag(-1e15, 10.5);  // far off to the left, then back
  Drag(20.5, 10.5);
  Release(20.5, 10.5);
  Pixels row;
  for (int x = 0; x <= 20; ++x) row.insert({x, 10});
  EXPECT_EQ(paint::Changed(s, before), row);
  EXPECT_TRUE(std::equal(s.SkinIndex.begin() + 40 * 30, s.SkinIndex.end(), before.begin() + 40 * 30));
}

// The tint brush tints each pixel once per stroke: going back and forth over the same pixels gives
// what one pass gives; the next stroke tints again.
TEST_F(JoinedStrokes, EachPixelOncePerStroke) {
  auto stroke = [&](const std::vector<std::pair<double, double>>& path) {
    Press(path[0].first, path[0].second);
    for (std::size_t i = 1; i < path.size(); ++i) Drag(path[i].first, path[i].second);
    Release(path.back().first, path.back().second);
  };
  Load(30, 20, [](int x, int y) { return 60 + (x + y) % 5; });
  paint::UseTintBrush(s, host);
  Colour(250, 250, 250);
  stroke({{5.5, 10.5}, {24.5, 10.5}});
  const auto once = s.SkinIndex;
  Load(30, 20, [](int x, int y) { return 60 + (x + y) % 5; });
  paint::UseTintBrush(s, host);
  Colour(250, 250, 250);
  stroke({{5.5, 10.5}, {24.5, 10.5}, {5.5, 10.5}, {24.5, 10.5}});
  EXPECT_EQ(s.SkinIndex, once);
  const auto before = s.SkinIndex;
  stroke({{5.5, 10.5}, {24.5, 10.5}});
  EXPECT_NE(s.SkinIndex, before) << "a new stroke tints again";
  EXPECT_TRUE(paint::ScreenIsFile(s));
}

TEST_F(JoinedStrokes, OneDabPerEventIsAViewOptionWithItsCheckMark) {
  Load(30, 20);
  EXPECT_FALSE(s.OneDabPerEvent);
  oneDab_Click(s, host);
  EXPECT_TRUE(s.OneDabPerEvent);
  EXPECT_TRUE(host.MenuChecked.at("oneDab"));
  paint::UsePencil(s, host);
  Colour(100, 100, 100);
  const auto before = s.SkinIndex;
  Press(4.5, 5.5);
  Drag(20.5, 5.5);
  Release(20.5, 5.5);
  EXPECT_EQ(paint::Changed(s, before), (Pixels{{4, 5}, {20, 5}}));
  oneDab_Click(s, host);
  EXPECT_FALSE(s.OneDabPerEvent);
  EXPECT_FALSE(host.MenuChecked.at("oneDab"));
}

}  // namespace
}  // namespace tessaly
