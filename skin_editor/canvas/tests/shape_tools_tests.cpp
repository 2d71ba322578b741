// The line, ellipse and flood-fill tools through the canvas events, against plain references: the
// pixels they paint, the rubber band while dragging, one history step each, the protected colour
// left alone, and the commands that choose them.
#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <utility>
#include <vector>

#include "canvas/shapes/shapes.h"
#include "canvas/tools/shape_tools.h"
#include "document/undo.h"
#include "paint_fixture.h"

namespace tessaly {
namespace {

using Pixels = std::set<std::pair<int, int>>;
using paint::Changed;

struct Shapes : paint::Painting {
  // A drag at zoom 1 from skin pixel a to skin pixel b through a point between them.
  void DragShape(std::pair<int, int> a, std::pair<int, int> b) {
    Press(a.first + 0.5, a.second + 0.5);
    Drag((a.first + b.first) / 2 + 0.5, (a.second + b.second) / 2 + 0.5);
    Drag(b.first + 0.5, b.second + 0.5);
    Release(b.first + 0.5, b.second + 0.5);
  }
  // The skin pixels the band shows inverted on the canvas (zoom 1).
  Pixels BandPixels() {
    Pixels out;
    for (int y = 0; y < s.SkinHeight; ++y)
      for (int x = 0; x < s.SkinWidth; ++x)
        if (s.Picture7.Point(x + 0.5, y + 0.5) == (s.picture1.Pixel(x, y) ^ 0xFFFFFF)) out.insert({x, y});
    return out;
  }
};

// A plain line by its rounding rule: step i of n along the longer axis.
Pixels ReferenceLine(int x1, int y1, int x2, int y2) {
  Pixels out;
  const int dx = x2 - x1, dy = y2 - y1, n = std::max(std::abs(dx), std::abs(dy));
  for (int i = 0; i <= n; ++i) {
    auto across = [&](int d) {
      if (n == 0) return 0;
      const int mag = (2 * i * std::abs(d) + n) / (2 * n);
      return d < 0 ? -mag : mag;
    };
    out.insert({x1 + across(dx), y1 + across(dy)});
  }
  return out;
}

// A plain ellipse by its inside rule, pixel by pixel; outline: the inside pixels with a 4-neighbour
// outside.
Pixels ReferenceEllipse(int x1, int y1, int x2, int y2, bool filled) {
  const long w = x2 - x1 + 1, h = y2 - y1 + 1;
  auto inside = [&](long i, long j) {
    if (i < 0 || j < 0 || i >= w || j >= h) return false;
    const long u = 2 * i + 1 - w, v = 2 * j + 1 - h;
    return std::labs(u) <= 1 || std::labs(v) <= 1 || u * u * h * h + v * v * w * w <= w * w * h * h;
  };
  Pixels out;
  for (long j = 0; j < h; ++j)
    for (long i = 0; i < w; ++i)
      if (inside(i, j) && (filled || !inside(i - 1, j) || !inside(i + 1, j) || !inside(i, j - 1) || !inside(i, j + 1)))
        out.insert({static_cast<int>(x1 + i), static_cast<int>(y1 + j)});
  return out;
}

TEST_F(Shapes, LinesAndEllipsesPaintTheirReferencePixelsAndOneHistoryStepEach) {
  struct Case {
    const char* what;
    void (*choose)(EditorState&, Host&);
    std::pair<int, int> from, to;
    Pixels want;
  } cases[] = {
      {"line", SSCommand18_Click, {3, 4}, {20, 11}, ReferenceLine(3, 4, 20, 11)},
      {"steep line back", SSCommand18_Click, {17, 14}, {12, 2}, ReferenceLine(17, 14, 12, 2)},
      {"one pixel line", SSCommand18_Click, {9, 9}, {9, 9}, ReferenceLine(9, 9, 9, 9)},
      {"ellipse", SSCommand34_Click, {4, 3}, {19, 12}, ReferenceEllipse(4, 3, 19, 12, false)},
      {"ellipse from the far corner", mEllipse_Click, {19, 12}, {4, 3}, ReferenceEllipse(4, 3, 19, 12, false)},
      {"filled ellipse", mFellipse_Click, {5, 4}, {18, 13}, ReferenceEllipse(5, 4, 18, 13, true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(24, 18, [](int, int) { return 30; });
    c.choose(s, host);
    Colour(200, 200, 200);
    const auto before = s.SkinIndex;
    const std::size_t steps = s.History.UndoSteps();
    DragShape(c.from, c.to);
    EXPECT_EQ(Changed(s, before), c.want);
    for (const auto& [x, y] : c.want) EXPECT_EQ(IndexAt(x, y), 200) << x << "," << y;
    EXPECT_TRUE(paint::ScreenIsFile(s));
    EXPECT_FALSE(s.Picture7.HasBand()) << "the band goes with the release";
    EXPECT_EQ(s.History.UndoSteps(), steps + 1);
    Undo_Click(s, host);
    EXPECT_EQ(s.SkinIndex, before) << "one Undo takes the whole shape back";
  }
}

TEST_F(Shapes, TheRubberBandShowsTheShapeWhileDraggingAndPaintsNothing) {
  Load(24, 18, [](int, int) { return 30; });
  SSCommand18_Click(s, host);
  Colour(200, 200, 200);
  const auto before = s.SkinIndex;
  Press(3.5, 4.5);
  Drag(20.5, 11.5);
  EXPECT_EQ(BandPixels(), ReferenceLine(3, 4, 20, 11));
  Drag(10.5, 14.5);  // the band follows the pointer
  EXPECT_EQ(BandPixels(), ReferenceLine(3, 4, 10, 14));
  EXPECT_EQ(s.SkinIndex, before);
  Release(10.5, 14.5);
  EXPECT_TRUE(BandPixels().empty());

  mEllipse_Click(s, host);
  Press(4.5, 3.5);
  Drag(19.5, 12.5);
  EXPECT_EQ(BandPixels(), ReferenceEllipse(4, 3, 19, 12, false));
  mFellipse_Click(s, host);
  Drag(19.5, 12.5);
  EXPECT_EQ(BandPixels(), ReferenceEllipse(4, 3, 19, 12, true));
  Release(19.5, 12.5);
}

// A shape reaching past the skin's edge paints the part on the skin only.
TEST_F(Shapes, ShapesAreClippedToTheSkin) {
  Load(16, 12, [](int, int) { return 30; });
  SSCommand18_Click(s, host);
  Colour(200, 200, 200);
  const auto before = s.SkinIndex;
  DragShape({4, 4}, {30, 9});  // the release lies beyond the right edge
  Pixels want;
  for (const auto& p : ReferenceLine(4, 4, 30, 9))
    if (p.first < 16) want.insert(p);
  EXPECT_EQ(Changed(s, before), want);
}

// The 4-connected region of the pressed pixel's index, by a plain search.
Pixels ReferenceRegion(const EditorState& s, int x0, int y0) {
  const int w = s.SkinWidth, h = s.SkinHeight;
  const int target = s.SkinIndex[static_cast<std::size_t>(y0) * w + x0];
  Pixels out{{x0, y0}};
  std::deque<std::pair<int, int>> todo{{x0, y0}};
  while (!todo.empty()) {
    const auto [x, y] = todo.front();
    todo.pop_front();
    for (const auto& [nx, ny] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}) {
      if (nx < 0 || ny < 0 || nx >= w || ny >= h || out.count({nx, ny})) continue;
      if (s.SkinIndex[static_cast<std::size_t>(ny) * w + nx] != target) continue;
      out.insert({nx, ny});
      todo.push_back({nx, ny});
    }
  }
  return out;
}

TEST_F(Shapes, FloodFillPaintsTheFourConnectedRegionOfTheIndex) {
  // Rings of index 40 and 41 with a diagonal gap that 4-connection does not cross.
  auto pick = [](int x, int y) {
    if (x == y) return 41;
    return (x / 5 + y / 4) % 2 ? 40 : 50;
  };
  for (const std::pair<int, int>& seed : {std::pair{1, 0}, {0, 1}, {7, 2}, {6, 6}, {23, 17}}) {
    SCOPED_TRACE(std::to_string(seed.first) + "," + std::to_string(seed.second));
    Load(24, 18, pick);
    mFill_Click(s, host);
    EXPECT_EQ(s.CurrentTool, ToolMode::Fill);
    Colour(200, 200, 200);
    const auto before = s.SkinIndex;
    const Pixels want = ReferenceRegion(s, seed.first, seed.second);
    const std::size_t steps = s.History.UndoSteps();
    Press(seed.first + 0.5, seed.second + 0.5);
    Release(seed.first + 0.5, seed.second + 0.5);
    if (seed.first < 3 || seed.second < 3 || seed.first > 20 || seed.second > 14) {
      // A press within 3 units of the canvas's edge is refused, as for every tool.
      EXPECT_EQ(s.SkinIndex, before);
      continue;
    }
    EXPECT_EQ(Changed(s, before), want);
    EXPECT_TRUE(paint::ScreenIsFile(s));
    EXPECT_EQ(s.History.UndoSteps(), steps + 1);
    Undo_Click(s, host);
    EXPECT_EQ(s.SkinIndex, before);
  }
}

TEST_F(Shapes, TheProtectedColourIsLeftAlone) {
  Load(24, 18, [](int x, int) { return x % 3 == 0 ? 60 : 30; });
  s.MaskColor = s.picture1.Pixel(0, 0);  // index 60's colour
  Colour(200, 200, 200);
  SSCommand18_Click(s, host);
  const auto before = s.SkinIndex;
  DragShape({3, 5}, {20, 5});
  for (const auto& [x, y] : Changed(s, before)) EXPECT_NE(x % 3, 0) << x;
  EXPECT_EQ(Changed(s, before).size(), 12u);  // the 18 pixels of the line less its 6 protected ones

  // A fill of a protected region changes nothing.
  mFill_Click(s, host);
  const auto again = s.SkinIndex;
  Press(6.5, 8.5);
  Release(6.5, 8.5);
  EXPECT_EQ(s.SkinIndex, again);
}

}  // namespace
}  // namespace tessaly
