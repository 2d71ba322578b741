/*
 * Checks line drawing, ellipses, flood fill and per-stroke pixel marks, mostly by comparing them
 * with slow, direct versions of the same rules written here. The line and ellipse references work
 * in whole numbers, so a mismatch is never a matter of floating-point rounding. Spans are unpacked
 * into sets of (y, x) pixels before they meet a reference, which makes the comparison independent
 * of how a shape is cut into runs. Random cases come from fixed seeds, so a failure comes back on
 * the next run.
 */
#include "canvas/shapes/shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace tessaly::shapes {
namespace {

using Pixel = std::pair<std::int64_t, std::int64_t>;  // (y, x): sorts row by row

// The line as its definition says: step i of n along the longer axis, a + i * d / n across it,
// rounded to the nearest with halves away from a.
std::vector<Point> ReferenceLine(Point a, Point b) {
  const std::int64_t dx = b.X - a.X, dy = b.Y - a.Y;
  const std::int64_t n = std::max(std::llabs(dx), std::llabs(dy));
  std::vector<Point> out;
  for (std::int64_t i = 0; i <= n; ++i) {
    auto across = [&](std::int64_t d) {
      // With a equal to b the loop still runs once, and this keeps the division below from
      // dividing by zero; the result is the single point a.
      if (n == 0) return std::int64_t{0};
      // This is i * |d| / n + 1/2 rounded down, with everything doubled to stay in integers. From
      // (0,0) to (4,2), step 1 gives (2*1*2 + 4) / 8 = 1, so the half goes up. The sign is put
      // back afterwards, so d = -2 gives -1, the mirror image.
      const std::int64_t mag = (2 * i * std::llabs(d) + n) / (2 * n);
      return d < 0 ? -mag : mag;
    };
    out.push_back({a.X + across(dx), a.Y + across(dy)});
  }
  return out;
}

TEST(Line, EveryPixelOnceFromEndToEndAsTheRoundingRuleSays) {
  const std::vector<std::pair<Point, Point>> cases = {
      {{0, 0}, {0, 0}},   {{0, 0}, {7, 0}},   {{0, 0}, {0, -7}},    {{3, 3}, {-4, -4}}, {{0, 0}, {7, 3}},
      {{0, 0}, {3, 7}},   {{0, 0}, {-7, 2}},  {{5, -2}, {-9, 11}},  {{0, 0}, {4, 2}},   {{0, 0}, {2, 1}},
      {{0, 0}, {1000, 1}}, {{0, 0}, {1, 1000}}, {{-3, 8}, {4095, 4095}},
  };
  std::mt19937 rng(5);
  std::vector<std::pair<Point, Point>> all = cases;
  for (int k = 0; k < 300; ++k) {
    // Gives -40 to 40. The cast comes before the subtraction because rng() is unsigned and would
    // wrap instead of going negative.
    auto r = [&] { return static_cast<std::int64_t>(rng() % 81) - 40; };
    all.push_back({{r(), r()}, {r(), r()}});
  }
  for (const auto& [a, b] : all) {
    SCOPED_TRACE(std::to_string(a.X) + "," + std::to_string(a.Y) + " -> " + std::to_string(b.X) + "," +
                 std::to_string(b.Y));
    const std::vector<Point> line = LinePixels(a, b);
    // Must stay an ASSERT and come first: the reference has at least one point, so equality proves
    // the line is not empty before front() and back() are used.
    ASSERT_EQ(line, ReferenceLine(a, b));
    EXPECT_EQ(line.front(), a);
    EXPECT_EQ(line.back(), b);
    std::set<Pixel> once;
    for (std::size_t i = 0; i < line.size(); ++i) {
      EXPECT_TRUE(once.insert({line[i].Y, line[i].X}).second) << "pixel " << i << " twice";
      if (i > 0) {  // each pixel touches the one before (8-connected, no gaps)
        EXPECT_LE(std::llabs(line[i].X - line[i - 1].X), 1);
        EXPECT_LE(std::llabs(line[i].Y - line[i - 1].Y), 1);
      }
    }
  }
}

TEST(Line, CutToABoxItGivesTheSamePixelsAndCostsOnlyThoseInside) {
  std::mt19937 rng(3);
  const Point lo{-2, -3}, hi{12, 9};
  for (int k = 0; k < 2000; ++k) {
    // Coordinates run from -25 to 35, well past the box on all sides, so lines can miss it, cross
    // it, or start or end in it.
    auto r = [&] { return static_cast<std::int64_t>(rng() % 61) - 25; };
    const Point a{r(), r()}, b{r(), r()};
    std::vector<Point> want, got;
    ForEachLinePixel(a, b, [&](std::int64_t x, std::int64_t y) {
      if (x >= lo.X && x <= hi.X && y >= lo.Y && y <= hi.Y) want.push_back({x, y});
    });
    ForEachLinePixelInside(a, b, lo, hi, [&](std::int64_t x, std::int64_t y) { got.push_back({x, y}); });
    // Comparing vectors checks the order too: the cut line must visit its pixels in the same
    // sequence as the whole line.
    ASSERT_EQ(got, want) << a.X << "," << a.Y << " -> " << b.X << "," << b.Y;
  }
  // A line from a pointer far off the skin: only the pixels inside are visited (the whole line
  // would take years).
  std::size_t visited = 0;
  ForEachLinePixelInside({-9000000000000000, 5}, {100, 7}, {0, 0}, {199, 99},
                         [&](std::int64_t x, std::int64_t y) {
                           ++visited;
                           EXPECT_TRUE(x >= 0 && x <= 100 && y >= 5 && y <= 7);
                         });
  // x is the longer axis, so there is one pixel per column: columns 0 to 100, since the line ends
  // at 100 before the box does at 199.
  EXPECT_EQ(visited, 101u);
}

TEST(Line, AJoinedStepLeavesOutThePositionItStartsFrom) {
  std::vector<Point> got;
  ForEachJoinedPixel({2, 2}, {6, 4}, [&](std::int64_t x, std::int64_t y) { got.push_back({x, y}); });
  std::vector<Point> want = LinePixels({2, 2}, {6, 4});
  want.erase(want.begin());
  EXPECT_EQ(got, want);
  got.clear();
  ForEachJoinedPixel({2, 2}, {2, 2}, [&](std::int64_t x, std::int64_t y) { got.push_back({x, y}); });
  EXPECT_TRUE(got.empty()) << "no move, nothing new";
}

// The ellipse's inside by its definition, pixel by pixel.
bool ReferenceInside(std::int64_t w, std::int64_t h, std::int64_t i, std::int64_t j) {
  // Twice the distance from the pixel's centre to the box's centre, which stays whole for odd and
  // even sizes: w = 4 gives -3, -1, 1, 3.
  const std::int64_t u = 2 * i + 1 - w, v = 2 * j + 1 - h;
  // The last test is (u/w)² + (v/h)² <= 1 multiplied out. The first two keep the middle column and
  // row whole, two of them when the size is even. Without them a 2 x 40 ellipse would lose its end
  // rows: u = 1, v = 39 gives 1600 + 6084 = 7684, above 6400.
  return std::llabs(u) <= 1 || std::llabs(v) <= 1 || u * u * h * h + v * v * w * w <= w * w * h * h;
}

// Both ends of a span are included. The set hides overlapping spans, so a caller that cares about
// them must count pixels separately.
std::set<Pixel> Filled(const std::vector<Span>& spans) {
  std::set<Pixel> s;
  for (const Span& r : spans)
    for (std::int64_t x = r.X0; x <= r.X1; ++x) s.insert({r.Y, x});
  return s;
}

TEST(Ellipse, FilledAndOutlineMatchTheInsideRulePixelByPixel) {
  std::vector<std::pair<std::int64_t, std::int64_t>> sizes;
  // Heights are 1 to 6, then 11, 16 and 21, which covers the small odd and even sizes closely
  // without running all 576 pairs.
  for (std::int64_t w = 1; w <= 24; ++w)
    for (std::int64_t h = 1; h <= 24; h += (h < 6 ? 1 : 5)) sizes.push_back({w, h});
  sizes.insert(sizes.end(), {{300, 7}, {7, 300}, {2, 40}, {181, 180}});
  for (const auto& [w, h] : sizes) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    const Point a{10, -5}, b{10 + w - 1, -5 + h - 1};
    std::set<Pixel> inside;
    for (std::int64_t j = 0; j < h; ++j)
      for (std::int64_t i = 0; i < w; ++i)
        if (ReferenceInside(w, h, i, j)) inside.insert({a.Y + j, a.X + i});
    // The corners in any order give the same ellipse.
    ASSERT_EQ(Filled(EllipseSpans(a, b)), inside);
    ASSERT_EQ(Filled(EllipseSpans(b, a)), inside);
    ASSERT_EQ(Filled(EllipseSpans({b.X, a.Y}, {a.X, b.Y})), inside);

    // A pixel is on the rim when at least one of its four side neighbours is outside; a missing
    // diagonal neighbour does not count. Pixels at the box's edge qualify because nothing beyond
    // the box is in the set.
    std::set<Pixel> rim;
    for (const Pixel& p : inside) {
      const bool all_in = inside.count({p.first - 1, p.second}) && inside.count({p.first + 1, p.second}) &&
                          inside.count({p.first, p.second - 1}) && inside.count({p.first, p.second + 1});
      if (!all_in) rim.insert(p);
    }
    const std::vector<Point> outline = EllipseOutline(a, b);
    std::set<Pixel> got;
    for (const Point& p : outline) ASSERT_TRUE(got.insert({p.Y, p.X}).second) << "twice: " << p.X << "," << p.Y;
    ASSERT_EQ(got, rim);
    // It touches every side of its box.
    const auto touches = [&](auto pred) { return std::any_of(outline.begin(), outline.end(), pred); };
    EXPECT_TRUE(touches([&](const Point& p) { return p.X == a.X; }));
    EXPECT_TRUE(touches([&](const Point& p) { return p.X == b.X; }));
    EXPECT_TRUE(touches([&](const Point& p) { return p.Y == a.Y; }));
    EXPECT_TRUE(touches([&](const Point& p) { return p.Y == b.Y; }));
  }
}

TEST(Ellipse, ACircleIsRoundAndSymmetric) {
  // A 9 x 9 circle: its rows' runs from the top.
  const std::vector<Span> rows = EllipseSpans({0, 0}, {8, 8});
  // These follow from the inside rule. In the top row v = -8, so u² may be at most 81 - 64 = 17; u
  // is even here, leaving -4 to 4, five pixels. The next row has v = -6, u² up to 45, and seven
  // pixels.
  const std::int64_t widths[] = {5, 7, 9, 9, 9, 9, 9, 7, 5};
  ASSERT_EQ(rows.size(), 9u);
  for (std::size_t j = 0; j < 9; ++j) {
    EXPECT_EQ(rows[j].X1 - rows[j].X0 + 1, widths[j]) << "row " << j;
    EXPECT_EQ(rows[j].X0 + rows[j].X1, 8) << "row " << j << " centred";
  }
}

// The region by a plain breadth-first search over the 4 neighbours.
std::set<Pixel> ReferenceRegion(const std::vector<std::int16_t>& g, std::int64_t w, std::int64_t h, Point seed) {
  // Also serves as the visited set. Pixels are added when queued, not when taken out, so none is
  // queued twice.
  std::set<Pixel> region;
  if (seed.X < 0 || seed.Y < 0 || seed.X >= w || seed.Y >= h) return region;
  const std::int16_t target = g[static_cast<std::size_t>(seed.Y * w + seed.X)];
  std::deque<Point> todo{seed};
  region.insert({seed.Y, seed.X});
  while (!todo.empty()) {
    const Point p = todo.front();
    todo.pop_front();
    const Point next[] = {{p.X - 1, p.Y}, {p.X + 1, p.Y}, {p.X, p.Y - 1}, {p.X, p.Y + 1}};
    for (const Point& n : next) {
      // Must come before the grid is indexed: x = -1 would otherwise read the last pixel of the
      // row above.
      if (n.X < 0 || n.Y < 0 || n.X >= w || n.Y >= h) continue;
      if (g[static_cast<std::size_t>(n.Y * w + n.X)] != target || region.count({n.Y, n.X})) continue;
      region.insert({n.Y, n.X});
      todo.push_back(n);
    }
  }
  return region;
}

TEST(FloodFill, RegionsMatchABreadthFirstSearchAndCoverEachPixelOnce) {
  std::mt19937 rng(9);
  struct Case {
    std::int64_t w, h;
    int colours;
  } cases[] = {{1, 1, 1}, {40, 30, 2}, {40, 30, 3}, {17, 60, 2}, {64, 64, 1}, {100, 3, 2},
               // rows across several 64-pixel words, in one colour and in two
               {300, 40, 1}, {300, 40, 2}, {130, 97, 2}};
  for (const Case& c : cases) {
    std::vector<std::int16_t> g(static_cast<std::size_t>(c.w * c.h));
    // Evaluated left to right as (rng() % colours) * 100, so the values are 0, 100, 200 and so on;
    // one colour gives a uniform grid.
    for (auto& v : g) v = static_cast<std::int16_t>(rng() % c.colours * 100);
    for (int k = 0; k < 20; ++k) {
      const Point seed{static_cast<std::int64_t>(rng() % c.w), static_cast<std::int64_t>(rng() % c.h)};
      SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " seed " + std::to_string(seed.X) + "," +
                   std::to_string(seed.Y));
      const std::vector<Span> spans = FloodRegion(g, c.w, c.h, seed);
      // Summed from the span lengths, so a pixel covered twice makes this larger than the set's
      // size.
      std::size_t pixels = 0;
      for (const Span& s : spans) pixels += static_cast<std::size_t>(s.X1 - s.X0 + 1);
      const std::set<Pixel> region = Filled(spans);
      EXPECT_EQ(pixels, region.size()) << "spans overlap";
      ASSERT_EQ(region, ReferenceRegion(g, c.w, c.h, seed));
    }
  }
}

TEST(FloodFill, StaysInsideTheSkinAndItsRows) {
  // Index 5 at the end of row 0 and the start of row 1: neighbours in memory, not on the skin.
  const std::int64_t w = 4, h = 3;
  const std::vector<std::int16_t> g = {0, 0, 0, 5,  //
                                       5, 0, 0, 0,  //
                                       0, 0, 0, 0};
  // Spans are written row first, then first and last column, while the seed is x first.
  EXPECT_EQ(FloodRegion(g, w, h, {3, 0}), (std::vector<Span>{{0, 3, 3}}));
  EXPECT_EQ(FloodRegion(g, w, h, {0, 1}), (std::vector<Span>{{1, 0, 0}}));
  // All 12 cells but the two 5s, joined through the middle columns and the bottom row.
  EXPECT_EQ(Filled(FloodRegion(g, w, h, {0, 0})).size(), 10u);
  for (const Point outside : {Point{-1, 0}, Point{4, 0}, Point{0, 3}, Point{0, -1}})
    EXPECT_TRUE(FloodRegion(g, w, h, outside).empty());
  EXPECT_TRUE(FloodRegion(std::vector<std::int16_t>(5), w, h, {0, 0}).empty()) << "a grid too short for its size";
}

TEST(StrokeMarks, EachPixelIsFirstOncePerStrokeAndOnlyInsideTheSkin) {
  StrokeMarks marks;
  marks.Begin(10, 5);
  EXPECT_TRUE(marks.First(3, 4));
  EXPECT_FALSE(marks.First(3, 4));
  EXPECT_TRUE(marks.First(9, 0));
  // Each point is one step past a different side. They are refused and, as the count of 2 below
  // shows, not counted.
  for (const Point p : {Point{-1, 0}, Point{10, 0}, Point{0, 5}, Point{0, -1}}) EXPECT_FALSE(marks.First(p.X, p.Y));
  EXPECT_EQ(marks.Count(), 2u);
  marks.Begin(10, 5);  // the next stroke starts afresh
  EXPECT_EQ(marks.Count(), 0u);
  EXPECT_TRUE(marks.First(3, 4));
  EXPECT_TRUE(marks.First(9, 0));
  marks.Begin(3, 3);  // another skin size
  // Column 9 was valid at the old width of 10 but lies outside a 3-wide skin, so the new size must
  // replace the old one.
  EXPECT_FALSE(marks.First(9, 0));
  EXPECT_TRUE(marks.First(2, 2));
}

}  // namespace
}  // namespace tessaly::shapes
